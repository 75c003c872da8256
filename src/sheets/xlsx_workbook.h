#pragma once

#include "sheets/spreadsheet_reader.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace parlumo {

// The rows of the first worksheet of an .xlsx package, read as the sheet inflates: numbers as the
// digits written, shared and inline strings with their rich-text runs joined and phonetic hints
// left out. The shared strings are held whole (as compact UTF-8); of the sheet, only the scanner's
// window and the row being read. Raises Error when the file is no zip package,
// SpreadsheetContentError when the package has no worksheet or a part that cannot be read, or
// when a part is larger than its content can be:
// - a row past the last row of a sheet, or rows out of order;
// - a sheet that inflates past kSheetBytesFloor plus kSheetBytesPerRow for every row read (a row
//   written again counts once);
// - shared strings that inflate past kSharedStringsFloor plus kSharedStringsRatio times their
//   compressed size (text compresses a few times, a deflate bomb a thousand);
// - a cell's text longer than a cell holds.
class XlsxSheetRows final : public SheetRows {
public:
    static constexpr quint64 kSheetBytesFloor = 16 << 20;
    static constexpr quint64 kSheetBytesPerRow = 64 << 10;
    static constexpr quint64 kSharedStringsFloor = 4 << 20;
    static constexpr quint64 kSharedStringsRatio = 50;
    // 32 767 characters of up to four bytes each.
    static constexpr qsizetype kLongestCellText = 32767 * 4;

    XlsxSheetRows(const QString& path, int columns);
    ~XlsxSheetRows() override;

    bool next(SheetRow& row) override;
    int permille() const override;

    // The most bytes of the sheet's XML held at once.
    qsizetype largestWindow() const;

private:
    struct Package;
    void step();
    void startRow();
    void startCell();
    void setCell(const QString& text);
    void endRow();

    QString path_;
    int columns_;
    QByteArray attribute_;
    QByteArray text_;
    quint64 rowsRead_ = 0; // rows read, each counted once, for the sheet's size bound
    int lastCountedRow_ = 0;
    int nextRow_ = 0;    // a row element without a number follows this one
    int nextColumn_ = 0; // a cell without a reference follows this one
    int cellRow_ = 0;    // the cell being read
    int cellColumn_ = 0;
    bool sharedString_ = false; // the cell's value is an index into the shared strings
    SheetRow row_;              // the row being read
    SheetRow ready_;            // a row read to its end, for next() to hand out
    bool hasReady_ = false;
    bool ended_ = false;
    std::unique_ptr<Package> package_; // last: its sheet's bound reads rowsRead_
};

} // namespace parlumo
