/*
 * Loads worksheet 1 of a .csv or legacy .xls file into a SpreadsheetReader, and serves the rows of
 * any supported file through SheetRows. .xlsx paths are streamed by XlsxSheetRows; other files are
 * read whole into the reader and walked by HeldRows. The reader appends cells as they are set,
 * marks itself unsorted when one arrives out of order, and sorts and drops duplicates lazily
 * before the next look-up.
 */
#include "sheets/spreadsheet_reader.h"

#include "sheets/biff_workbook.h"
#include "sheets/compound_file.h"
#include "sheets/xlsx_workbook.h"
#include "text/error.h"
#include "text/gbk.h"
#include "text/trim_controls.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>

namespace parlumo {

namespace {

// Row in the high 32 bits, column in the low: row 2, column 3 gives 0x0000000200000003, so key
// order is row order, then column order.
quint64 key(int row, int column) {
    return (static_cast<quint64>(row) << 32) | static_cast<quint32>(column);
}

void readXls(const QString& path, SpreadsheetReader& sheet) {
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // A file that cannot be opened stays empty and fails this check, raising a plain Error like a
    // file of another kind.
    if (!CompoundFile::hasSignature(bytes))
        throw Error(QStringLiteral("无法打开表格文件：%1").arg(path));
    try {
        const CompoundFile container(std::move(bytes));
        const QByteArray workbook = container.stream({QStringLiteral("Workbook"), QStringLiteral("Book")});
        if (workbook.isNull())
            throw Error(QStringLiteral("文件中没有工作簿"));
        readBiffWorksheet(workbook, sheet);
    } catch (const Error& error) {
        // Past the signature the file counts as a spreadsheet, so every failure becomes a content
        // error naming the path.
        throw SpreadsheetContentError(QStringLiteral("%1: %2").arg(path, error.reason()));
    }
}

// A CSV line's fields: commas separate, double quotes enclose, a doubled quote stands for one.
QStringList csvFields(const QString& line) {
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            // A quote opens quoting anywhere in a field: a,"b,""c""" gives a and b,"c"; an
            // unclosed quote takes the rest of the line.
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    fields << field;
    return fields;
}

void readCsv(const QString& path, SpreadsheetReader& sheet) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(file.errorString());
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // Strict UTF-8 is tried first; a single invalid sequence sends the whole file through the GBK
    // decoder instead.
    if (utf8.hasError())
        text = fromGbk(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // CRLF is replaced first so that it becomes one line break rather than two; a lone CR then
    // counts as a break too.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Each text line becomes one sheet row, numbered from 1; a trailing break leaves an empty last
    // line that sets no cells.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype r = 0; r < lines.size(); ++r) {
        const QStringList fields = csvFields(lines[r]);
        for (qsizetype c = 0; c < fields.size(); ++c)
            sheet.setCell(static_cast<int>(r) + 1, static_cast<int>(c) + 1, fields[c]);
    }
}

bool isXlsx(const QString& path) {
    if (!QFileInfo(path).isFile())
        throw Error(QStringLiteral("文件不存在：%1").arg(path));
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Any suffix besides csv and xls, including none at all, is tried as .xlsx.
    return suffix != QLatin1String("csv") && suffix != QLatin1String("xls");
}

// The rows of a sheet read whole into memory, one after another.
class HeldRows final : public SheetRows {
public:
    HeldRows(SpreadsheetReader sheet, int columns) : sheet_(std::move(sheet)), columns_(columns) {}

    bool next(SheetRow& row) override {
        // Rows with no text in the first columns_ columns are skipped, so one call may pass over
        // several row numbers.
        while (number_ < sheet_.usedRows()) {
            ++number_;
            row.number = number_;
            row.cells.clear();
            for (int column = 1; column <= columns_; ++column)
                row.cells << sheet_.cell(number_, column);
            while (!row.cells.isEmpty() && row.cells.back().isEmpty())
                row.cells.removeLast();
            if (!row.cells.isEmpty())
                return true;
        }
        return false;
    }
    int permille() const override {
        // The product is 64-bit because row numbers up to 1048576 times 1000 exceed the int range;
        // row 50 of 200 gives 250.
        return sheet_.usedRows() == 0 ? 1000 : number_ * 1000LL / sheet_.usedRows();
    }

private:
    SpreadsheetReader sheet_;
    int columns_;
    int number_ = 0;
};

} // namespace

std::unique_ptr<SheetRows> openSheetRows(const QString& path, int columns) {
    if (isXlsx(path))
        return std::make_unique<XlsxSheetRows>(path, columns);
    return heldSheetRows(SpreadsheetReader::open(path), columns);
}

std::unique_ptr<SheetRows> heldSheetRows(SpreadsheetReader sheet, int columns) {
    return std::make_unique<HeldRows>(std::move(sheet), columns);
}

SpreadsheetReader SpreadsheetReader::open(const QString& path) {
    SpreadsheetReader sheet;
    if (isXlsx(path)) {
        XlsxSheetRows rows(path, kSheetColumns);
        for (SheetRow row; rows.next(row);)
            for (qsizetype column = 0; column < row.cells.size(); ++column)
                sheet.setCell(row.number, static_cast<int>(column) + 1, row.cells[column]);
    } else if (QFileInfo(path).suffix().toLower() == QLatin1String("csv")) {
        readCsv(path, sheet);
    } else {
        readXls(path, sheet);
    }
    return sheet;
}

QString SpreadsheetReader::cell(int row, int column) const {
    if (!sorted_)
        sortCells();
    const quint64 wanted = key(row, column);
    const auto found = std::lower_bound(
        cells_.begin(), cells_.end(), wanted, [](const Cell& cell, quint64 k) { return cell.key < k; });
    return found != cells_.end() && found->key == wanted ? found->text : QString();
}

void SpreadsheetReader::setCell(int row, int column, const QString& text) {
    QString value = trimControls(text);
    // Text that trims to nothing, and rows or columns below 1, are dropped, so usedRows_ counts
    // only rows that hold text.
    if (value.isEmpty() || row <= 0 || column <= 0)
        return;
    const quint64 cellKey = key(row, column);
    // An equal key also clears sorted_, because the duplicate must be removed before look-ups;
    // appends in order keep the list sorted with no extra work.
    if (!cells_.empty() && cellKey <= cells_.back().key)
        sorted_ = false;
    cells_.push_back({cellKey, std::move(value)});
    usedRows_ = qMax(usedRows_, row);
}

// Cells set out of order are put in order once, before the next look-up; of a cell set more than
// once, the last text stays.
void SpreadsheetReader::sortCells() const {
    // The stable sort keeps equal keys in the order they were set, which the loop below relies on
    // to keep the last one.
    std::stable_sort(
        cells_.begin(), cells_.end(), [](const Cell& a, const Cell& b) { return a.key < b.key; });
    sorted_ = true;
    if (cells_.empty())
        return;
    auto kept = cells_.begin();
    // Compacts in place: keys [5, 5, 7] holding x, y, z become [5: y, 7: z], with kept advancing
    // only when the key changes.
    for (auto it = kept + 1; it != cells_.end(); ++it) {
        if (it->key == kept->key)
            *kept = std::move(*it);
        else if (++kept != it)
            *kept = std::move(*it);
    }
    cells_.erase(kept + 1, cells_.end());
}

} // namespace parlumo
