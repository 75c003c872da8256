/*
 * Builds and reads .xlsx test files. libxlsxwriter writes ordinary workbooks, and minizip writes
 * raw zip packages from parts held in memory, optionally followed by one part streamed from a
 * ByteSource in pieces of 1 MiB. A minizip step that fails closes the archive and throws
 * std::runtime_error naming the path. GeneratedBytes yields its pieces one after another only as
 * they are read, and sheetOfRows puts a worksheet header before the rows and an end after them, so
 * that very large sheets never sit in memory.
 */
#include "tests/support/xlsx_parts.h"

#include "sheets/zip_archive.h"

#include <QFile>
#include <cstring>
#include <minizip/zip.h>
#include <stdexcept>
#include <xlsxwriter.h>

namespace parlumo::test {

QByteArray xlsxPart(const QString& path, const QString& part) {
    return ZipArchive(path).entry(part);
}

void writeWorkbook(const QString& path, const QList<SheetCell>& cells) {
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    if (!book)
        throw std::runtime_error("cannot create " + path.toStdString());
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    for (const SheetCell& cell : cells) {
        // Cells count from 1 and libxlsxwriter counts from 0, so cell (1, 1) goes to row 0, column
        // 0.
        const auto row = static_cast<lxw_row_t>(cell.row - 1);
        const auto column = static_cast<lxw_col_t>(cell.column - 1);
        // Only a Double QVariant is written as a number; an int 5 is written as the text "5".
        if (cell.value.typeId() == QMetaType::Double)
            worksheet_write_number(sheet, row, column, cell.value.toDouble(), nullptr);
        else
            worksheet_write_string(sheet, row, column, cell.value.toString().toUtf8().constData(), nullptr);
    }
    if (workbook_close(book) != LXW_NO_ERROR)
        throw std::runtime_error("cannot write " + path.toStdString());
}

namespace {

// `large`: a part that may pass 4 GB, which takes the zip64 form.
void openPart(zipFile zip, const QString& name, const QString& path, bool large) {
    const zip_fileinfo info{};
    if (zipOpenNewFileInZip64(zip,
                              name.toUtf8().constData(),
                              &info,
                              nullptr,
                              0,
                              nullptr,
                              0,
                              nullptr,
                              Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION,
                              large ? 1 : 0) != ZIP_OK) {
        // The whole archive is closed before the throw, so the caller never holds a half-written
        // handle.
        zipClose(zip, nullptr);
        throw std::runtime_error("cannot write " + path.toStdString());
    }
}

void writePart(zipFile zip, const char* bytes, qsizetype size, const QString& path) {
    if (zipWriteInFileInZip(zip, bytes, static_cast<unsigned>(size)) != ZIP_OK) {
        zipClose(zip, nullptr);
        throw std::runtime_error("cannot write " + path.toStdString());
    }
}

void closePart(zipFile zip, const QString& path) {
    if (zipCloseFileInZip(zip) != ZIP_OK) {
        zipClose(zip, nullptr);
        throw std::runtime_error("cannot write " + path.toStdString());
    }
}

zipFile writeParts(const QString& path, const QList<QPair<QString, QByteArray>>& parts) {
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        throw std::runtime_error("cannot create " + path.toStdString());
    for (const auto& [name, bytes] : parts) {
        openPart(zip, name, path, false);
        writePart(zip, bytes.constData(), bytes.size(), path);
        closePart(zip, path);
    }
    return zip;
}

} // namespace

void writePackage(const QString& path, const QList<QPair<QString, QByteArray>>& parts) {
    // writeParts leaves the archive open so that the streamed overload can append to it; here it
    // is closed at once.
    zipClose(writeParts(path, parts), nullptr);
}

void writePackage(const QString& path,
                  const QList<QPair<QString, QByteArray>>& parts,
                  const StreamedPart& streamed) {
    zipFile zip = writeParts(path, parts);
    // The streamed part is opened with the zip64 flag, so its sizes may pass 4 GB.
    openPart(zip, streamed.name, path, true);
    QByteArray piece(1 << 20, Qt::Uninitialized);
    for (qsizetype read; (read = streamed.bytes->read(piece.data(), piece.size())) > 0;)
        writePart(zip, piece.constData(), read, path);
    closePart(zip, path);
    zipClose(zip, nullptr);
}

qsizetype GeneratedBytes::read(char* into, qsizetype room) {
    // The loop skips empty pieces, and it returns 0 once the last piece has been used up. A read
    // never spans two pieces: with 4 of a 10-byte piece consumed and room of 1 MiB, it returns 6.
    while (at_ == current_.size() && next_ < count_) {
        current_ = piece_(next_++);
        at_ = 0;
    }
    const qsizetype count = qMin(room, current_.size() - at_);
    std::memcpy(into, current_.constData() + at_, static_cast<size_t>(count));
    at_ += count;
    return count;
}

GeneratedBytes sheetOfRows(qint64 rows, std::function<QByteArray(qint64 row)> body) {
    // There are rows + 2 pieces: index 0 is the header, 1 to rows come from body, and rows + 1 is
    // the end. For rows = 3, body is called with 1, 2 and 3.
    return GeneratedBytes(rows + 2, [rows, body = std::move(body)](qint64 i) {
        if (i == 0)
            return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<worksheet><sheetData>");
        if (i == rows + 1)
            return QByteArray("</sheetData></worksheet>");
        return body(i);
    });
}

QList<QPair<QString, QByteArray>> workbookNamingSheet1() {
    // rId1 ties the sheet named S to worksheets/sheet1.xml, a path taken from xl/.
    return {{"xl/workbook.xml", R"(<workbook><sheets><sheet name="S" r:id="rId1"/></sheets></workbook>)"},
            {"xl/_rels/workbook.xml.rels",
             R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)"}};
}

QString spreadsheetFixture(const QString& name) {
    return QStringLiteral(PARLUMO_TEST_DATA "/spreadsheets/") + name;
}

} // namespace parlumo::test
