#pragma once

#include "sheets/byte_source.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>

namespace parlumo::test {

// The raw XML of one part of an .xlsx package, for checks that the reader does not expose.
QByteArray xlsxPart(const QString& path, const QString& part);

// One cell of a test's own workbook, row and column counted from 1. A double is written as a
// number, anything else as text.
struct SheetCell {
    int row;
    int column;
    QVariant value;
};

// Writes an .xlsx workbook with libxlsxwriter holding only the given cells in worksheet 1, so
// its used range starts at the first row given.
void writeWorkbook(const QString& path, const QList<SheetCell>& cells);

// Writes a zip package made of the given parts, for files no spreadsheet program would write.
void writePackage(const QString& path, const QList<QPair<QString, QByteArray>>& parts);

// Bytes made as they are read: piece(0), piece(1), … piece(count - 1), so that a test can write
// and read parts of any size without holding them.
class GeneratedBytes final : public ByteSource {
public:
    GeneratedBytes(qint64 count, std::function<QByteArray(qint64)> piece)
        : count_(count), piece_(std::move(piece)) {}
    qsizetype read(char* into, qsizetype room) override;

private:
    qint64 count_;
    std::function<QByteArray(qint64)> piece_;
    qint64 next_ = 0;
    QByteArray current_;
    qsizetype at_ = 0;
};

// A part of a package written as its source gives it.
struct StreamedPart {
    QString name;
    ByteSource* bytes;
};

// Writes a zip package of the given parts, then the streamed one.
void writePackage(const QString& path,
                  const QList<QPair<QString, QByteArray>>& parts,
                  const StreamedPart& streamed);

// A worksheet part: the header, `rows` from `body` (row numbers from 1) and the end, made as read.
GeneratedBytes sheetOfRows(qint64 rows, std::function<QByteArray(qint64 row)> body);

// The workbook and its relations that name xl/worksheets/sheet1.xml as the first sheet.
QList<QPair<QString, QByteArray>> workbookNamingSheet1();

// A spreadsheet file that a test reads as it is, from tests/data/spreadsheets.
QString spreadsheetFixture(const QString& name);

} // namespace parlumo::test
