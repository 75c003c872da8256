/*
 * Drives libxlsxwriter, loaded through xlsxWriterLibrary, to write one worksheet into a temporary
 * file beside the target. The constructor creates the workbook, sheet and cell format and writes
 * the header as row 0; appendRow writes the following rows in order, and commit closes the
 * workbook and renames the file over the target. Until commit, the destructor closes and deletes
 * the temporary file.
 */
#include "sheets/spreadsheet_writer.h"

#include "text/file_placement.h"
#include "sheets/xlsxwriter_library.h"
#include "text/error.h"

#include <QFile>
#include <QVarLengthArray>
#include <cstdio>

namespace parlumo {

namespace {

void check(const XlsxWriterLibrary& lxw, lxw_error result) {
    if (result != LXW_NO_ERROR)
        throw Error(QString::fromUtf8(lxw.lxw_strerror(result)));
}

} // namespace

SpreadsheetWriter::SpreadsheetWriter(const QString& path, const QStringList& header)
    : lxw_(xlsxWriterLibrary()), path_(path), columns_(header.size()) {
    temporary_ = temporaryBeside(path);
    // Constant-memory mode streams each row to the sheet as it is completed, with inline strings.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    book_ = lxw_.workbook_new_opt(QFile::encodeName(temporary_).constData(), &options);
    if (!book_)
        throw Error(QStringLiteral("cannot create %1").arg(path));
    sheet_ = lxw_.workbook_add_worksheet(book_, nullptr);
    format_ = lxw_.workbook_add_format(book_);
    if (!sheet_ || !format_) {
        lxw_.workbook_close(book_);
        QFile::remove(temporary_);
        throw Error(QStringLiteral("cannot add a worksheet"));
    }
    lxw_.format_set_font_name(format_, "宋体");
    lxw_.format_set_font_size(format_, 10);
    lxw_.format_set_border(format_, LXW_BORDER_THIN);
    // A constructor that throws never runs the destructor, so this block closes and deletes the
    // file itself.
    try {
        for (lxw_col_t c = 0; c < static_cast<lxw_col_t>(columns_); ++c)
            check(lxw_, lxw_.worksheet_set_column(sheet_, c, c, 16, nullptr));
        appendRow(header);
    } catch (const Error&) {
        lxw_.workbook_close(book_);
        QFile::remove(temporary_);
        throw;
    }
}

SpreadsheetWriter::~SpreadsheetWriter() {
    if (book_) {
        lxw_.workbook_close(book_);
        QFile::remove(temporary_);
    }
}

void SpreadsheetWriter::appendRow(std::span<const QString> values) {
    QVarLengthArray<QStringView, 8> views(values.begin(), values.end());
    appendRow(std::span<const QStringView>(views.constData(), static_cast<size_t>(views.size())));
}

void SpreadsheetWriter::appendRow(std::span<const QStringView> values) {
    // Rows count from 0: the header takes row 0 and the first record row 1.
    const lxw_row_t row = nextRow_++;
    for (qsizetype c = 0; c < columns_; ++c) {
        const auto column = static_cast<lxw_col_t>(c);
        const QStringView text = c < static_cast<qsizetype>(values.size()) ? values[c] : QStringView();
        // Empty cells are still written, blank but with the format, so the borders stay continuous
        // across them.
        if (text.isEmpty()) {
            check(lxw_, lxw_.worksheet_write_blank(sheet_, row, column, format_));
            continue;
        }
        // requiredSpace covers the longest possible UTF-8 form; one more byte holds the
        // terminating null written below.
        cellText_.resize(utf8_.requiredSpace(text.size()) + 1);
        char* end = utf8_.appendToBuffer(cellText_.data(), text);
        *end = '\0';
        check(lxw_, lxw_.worksheet_write_string(sheet_, row, column, cellText_.constData(), format_));
    }
}

void SpreadsheetWriter::commit() {
    const lxw_error result = lxw_.workbook_close(book_);
    // Cleared before the result is checked, so the destructor never closes the workbook a second
    // time.
    book_ = nullptr;
    if (result != LXW_NO_ERROR) {
        QFile::remove(temporary_);
        throw Error(QString::fromUtf8(lxw_.lxw_strerror(result)));
    }
    if (std::rename(QFile::encodeName(temporary_).constData(), QFile::encodeName(path_).constData()) != 0) {
        QFile::remove(temporary_);
        throw Error(QStringLiteral("cannot replace %1").arg(path_));
    }
}

void writeSpreadsheet(const QString& path, const QStringList& header, const QList<QStringList>& rows) {
    SpreadsheetWriter writer(path, header);
    for (const QStringList& row : rows)
        writer.appendRow(row);
    // If appendRow throws, the writer's destructor deletes the temporary file and the target is
    // never replaced.
    writer.commit();
}

} // namespace parlumo
