#include "sheets/xlsx_workbook.h"

#include "sheets/xml_scanner.h"
#include "sheets/zip_archive.h"
#include "text/error.h"
#include "text/trim_controls.h"

#include <QXmlStreamReader>

#include <functional>
#include <vector>

namespace parlumo {

namespace {

using Token = XmlScanner::Token;

bool inSheet(int row, int column) {
    return row > 0 && row <= kSheetRows && column > 0 && column <= kSheetColumns;
}

// A whole number as QString::toInt reads it; plain digits are read without making a string.
int toInt(QByteArrayView text, bool* ok = nullptr) {
    if (!text.isEmpty() && text.size() <= 9) {
        int value = 0;
        bool digits = true;
        for (const char c : text) {
            digits = c >= '0' && c <= '9';
            if (!digits)
                break;
            value = value * 10 + (c - '0');
        }
        if (digits) {
            if (ok)
                *ok = true;
            return value;
        }
    }
    return QString::fromUtf8(text).toInt(ok);
}

char16_t upperCase(QChar c) {
    return c.toUpper().unicode();
}
char16_t upperCase(char c) {
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}
int toInt(QStringView text, bool* ok) {
    return text.toInt(ok);
}

// "B12" -> row 12, column 2; false for anything that names no cell of a sheet. Over UTF-16 text
// or ASCII bytes.
template <typename View> bool parseReferenceIn(View reference, int& row, int& column) {
    column = 0;
    qsizetype i = 0;
    // Four letters are one more than the last column needs, and cannot overflow.
    for (; i < reference.size() && i < 4; ++i) {
        const char16_t letter = upperCase(reference[i]);
        if (letter < u'A' || letter > u'Z')
            break;
        column = column * 26 + (letter - u'A' + 1);
    }
    bool ok = false;
    row = toInt(reference.sliced(i), &ok);
    return ok && inSheet(row, column);
}

// A reference in UTF-8 bytes: read in place when it is ASCII.
bool parseReference(QByteArrayView reference, int& row, int& column) {
    for (const char c : reference)
        if (static_cast<unsigned char>(c) >= 0x80)
            return parseReferenceIn(QStringView(QString::fromUtf8(reference)), row, column);
    return parseReferenceIn(reference, row, column);
}

// After the start of a string item (<si> or <is>): its text runs (<t>, also inside rich-text runs)
// joined, its phonetic hints (<rPh>) left out, up to the item's end. Raises Error when `text` grows
// past `limit` bytes.
void appendItemText(XmlScanner& xml, QByteArray& text, qsizetype limit) {
    for (int depth = 1; depth > 0;) {
        const Token token = xml.next();
        if (token == Token::EndElement || token == Token::End)
            --depth;
        else if (token != Token::StartElement)
            continue;
        else if (xml.name() == "t")
            xml.readElementText(text, limit);
        else if (xml.name() == "rPh")
            xml.skipElement();
        else
            ++depth;
    }
}

// An entry of the package, refused once it inflates past what `allowed` says.
class BoundedEntry final : public ByteSource {
public:
    BoundedEntry(ZipEntryReader& entry, std::function<quint64()> allowed, const char* refusal)
        : entry_(entry), allowed_(std::move(allowed)), refusal_(refusal) {}

    qsizetype read(char* into, qsizetype room) override {
        const qsizetype read = entry_.read(into, room);
        if (entry_.inflated() > allowed_())
            throw Error(QString::fromLatin1(refusal_));
        return read;
    }

private:
    ZipEntryReader& entry_;
    std::function<quint64()> allowed_;
    const char* refusal_;
};

// The shared strings table as UTF-8, one string after another: a few bytes of overhead a string.
class SharedStrings {
public:
    void read(const ZipArchive& zip) {
        ZipEntryReader entry(zip, QStringLiteral("xl/sharedStrings.xml"));
        if (!entry.exists())
            return;
        const quint64 allowed =
            XlsxSheetRows::kSharedStringsFloor + XlsxSheetRows::kSharedStringsRatio * entry.compressedSize();
        BoundedEntry bounded(
            entry, [allowed] { return allowed; }, "shared strings far larger than the file holds");
        XmlScanner scanner(bounded);
        for (Token token; (token = scanner.next()) != Token::End;) {
            if (token == Token::StartElement && scanner.name() == "si") {
                appendItemText(scanner, text_, text_.size() + XlsxSheetRows::kLongestCellText);
                ends_.push_back(text_.size());
            }
        }
    }

    // The string at that index; empty for an index out of range.
    QString at(qsizetype index) const {
        if (index < 0 || index >= qsizetype(ends_.size()))
            return QString();
        const qsizetype start = index == 0 ? 0 : ends_[size_t(index) - 1];
        return utf8Text(QByteArrayView(text_).sliced(start, ends_[size_t(index)] - start));
    }

private:
    QByteArray text_;
    std::vector<qsizetype> ends_;
};

// The path of the workbook's first sheet inside the package. A workbook that lists no sheet is
// a damaged file: raises Error.
QString firstSheetPath(const ZipArchive& zip) {
    const QByteArray workbookPart = zip.entry(QStringLiteral("xl/workbook.xml"));
    QXmlStreamReader workbook(workbookPart);
    QString relation;
    bool listsSheet = false;
    while (!workbook.atEnd() && relation.isEmpty()) {
        workbook.readNext();
        if (workbook.isStartElement() && workbook.name() == QLatin1String("sheet")) {
            listsSheet = true;
            for (const QXmlStreamAttribute& attribute : workbook.attributes())
                if (attribute.name() == QLatin1String("id"))
                    relation = attribute.value().toString();
        }
    }
    // A workbook part read to its end without naming a sheet; one that cannot be read falls back
    // to the first sheet's usual place.
    if (!workbookPart.isEmpty() && !listsSheet && !workbook.hasError())
        throw Error(QStringLiteral("工作簿里没有列出工作表"));
    QXmlStreamReader relations(zip.entry(QStringLiteral("xl/_rels/workbook.xml.rels")));
    while (!relations.atEnd()) {
        relations.readNext();
        if (relations.isStartElement() && relations.name() == QLatin1String("Relationship") &&
            relations.attributes().value(QLatin1String("Id")) == relation) {
            QString target = relations.attributes().value(QLatin1String("Target")).toString();
            return target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
        }
    }
    return QStringLiteral("xl/worksheets/sheet1.xml");
}

} // namespace

// What a sheet's rows are read from, in the order it is made and must go.
struct XlsxSheetRows::Package {
    Package(const QString& path, const quint64& rowsRead) : zip(path) {
        if (!zip.isOpen())
            throw Error(QStringLiteral("无法打开表格文件：%1").arg(path));
        try {
            shared.read(zip);
            sheet.emplace(zip, firstSheetPath(zip));
        } catch (const Error& error) {
            throw SpreadsheetContentError(QStringLiteral("%1: %2").arg(path, error.reason()));
        }
        if (!sheet->exists())
            throw SpreadsheetContentError(QStringLiteral("表格文件中没有工作表：%1").arg(path));
        bounded.emplace(
            *sheet,
            [&rowsRead] { return kSheetBytesFloor + kSheetBytesPerRow * rowsRead; },
            "a sheet far larger than its rows");
        scanner.emplace(*bounded);
    }

    ZipArchive zip;
    SharedStrings shared;
    std::optional<ZipEntryReader> sheet;
    std::optional<BoundedEntry> bounded;
    std::optional<XmlScanner> scanner;
};

XlsxSheetRows::XlsxSheetRows(const QString& path, int columns)
    : path_(path), columns_(qBound(1, columns, kSheetColumns)),
      package_(std::make_unique<Package>(path, rowsRead_)) {}

XlsxSheetRows::~XlsxSheetRows() = default;

bool XlsxSheetRows::next(SheetRow& row) {
    try {
        while (!hasReady_ && !ended_)
            step();
    } catch (const SpreadsheetContentError&) {
        throw;
    } catch (const Error& error) {
        throw SpreadsheetContentError(QStringLiteral("%1: %2").arg(path_, error.reason()));
    }
    if (!hasReady_)
        return false;
    hasReady_ = false;
    row = std::move(ready_);
    return true;
}

int XlsxSheetRows::permille() const {
    if (ended_)
        return 1000;
    const quint64 declared = qMax<quint64>(package_->sheet->declaredSize(), 1);
    return static_cast<int>(qMin<quint64>(package_->sheet->inflated() * 1000 / declared, 999));
}

qsizetype XlsxSheetRows::largestWindow() const {
    return package_->scanner->largestWindow();
}

// One token of the sheet. A cell without a usable reference follows the one before it in its row,
// a row without a usable number follows the row before it.
void XlsxSheetRows::step() {
    XmlScanner& scanner = *package_->scanner;
    const Token token = scanner.next();
    if (token == Token::End) {
        endRow();
        ended_ = true;
        return;
    }
    if (token != Token::StartElement)
        return;
    const QByteArrayView name = scanner.name();
    if (name == "row") {
        startRow();
    } else if (name == "c") {
        startCell();
    } else if (name != "v" && name != "is") {
        return;
    } else if (!inSheet(cellRow_, cellColumn_) || cellColumn_ > columns_) {
        scanner.skipElement(); // a cell outside any sheet, or one not asked for
    } else if (name == "v") {
        text_.resize(0);
        scanner.readElementText(text_, kLongestCellText);
        setCell(sharedString_ ? package_->shared.at(toInt(text_)) : utf8Text(text_));
    } else {
        text_.resize(0);
        appendItemText(scanner, text_, kLongestCellText);
        setCell(utf8Text(text_));
    }
}

void XlsxSheetRows::startRow() {
    const int number = package_->scanner->attribute("r", attribute_) ? toInt(attribute_) : 0;
    nextRow_ = number > 0 ? number : nextRow_ + 1;
    if (nextRow_ > kSheetRows)
        throw Error(QStringLiteral("more rows than a sheet holds"));
    nextColumn_ = 0;
    // A row written again, or one going back, holds nothing that justifies more bytes.
    if (nextRow_ > lastCountedRow_) {
        lastCountedRow_ = nextRow_;
        ++rowsRead_;
    }
}

void XlsxSheetRows::startCell() {
    XmlScanner& scanner = *package_->scanner;
    sharedString_ = scanner.attribute("t", attribute_) && attribute_ == "s";
    if (!scanner.attribute("r", attribute_) || attribute_.isEmpty() ||
        !parseReference(attribute_, cellRow_, cellColumn_)) {
        cellRow_ = nextRow_;
        cellColumn_ = qMin(nextColumn_, kSheetColumns) + 1;
    }
    nextColumn_ = cellColumn_;
    if (!inSheet(cellRow_, cellColumn_) || cellRow_ == row_.number)
        return;
    if (cellRow_ < row_.number)
        throw Error(QStringLiteral("rows out of order"));
    endRow();
    row_.number = cellRow_;
}

// The cell's text, trimmed; an empty text sets nothing, a cell set twice keeps its last text.
void XlsxSheetRows::setCell(const QString& text) {
    QString value = trimControls(text);
    if (value.isEmpty())
        return;
    while (row_.cells.size() < cellColumn_)
        row_.cells.append(QString());
    row_.cells[cellColumn_ - 1] = std::move(value);
}

void XlsxSheetRows::endRow() {
    if (row_.cells.isEmpty())
        return;
    ready_ = std::move(row_);
    hasReady_ = true;
    row_ = SheetRow{ready_.number, {}};
}

} // namespace parlumo
