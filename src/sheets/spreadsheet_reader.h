#pragma once

#include "text/error.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace parlumo {

// The file opened as a spreadsheet, but its worksheet cannot be read (a damaged package or sheet).
class SpreadsheetContentError : public Error {
public:
    using Error::Error;
};

// The largest sheet that spreadsheet programs write: rows 1 to 1048576, columns A to XFD.
inline constexpr int kSheetRows = 1048576;
inline constexpr int kSheetColumns = 16384;

// One row of worksheet 1 as read: its number (from 1) and the texts of its first cells, each
// trimmed of blanks and control characters at both ends.
struct SheetRow {
    int number = 0;
    QStringList cells; // columns 1, 2, … up to the last one asked for that holds a value

    // The text of a column counting from 1; empty for an empty cell.
    QString cell(int column) const { return column <= cells.size() ? cells[column - 1] : QString(); }
};

// The rows of worksheet 1 of a spreadsheet file, read front to back: an .xlsx sheet as it inflates,
// holding a few hundred kilobytes of it whatever its size; .xls (at most 65 536 rows) and .csv files
// read whole first.
class SheetRows {
public:
    virtual ~SheetRows() = default;
    // The next row, in the order of the row numbers, that holds a value in the columns asked for;
    // false after the last. Raises SpreadsheetContentError when the sheet cannot be read, holds
    // more rows than a sheet can or inflates far beyond what its rows hold.
    virtual bool next(SheetRow& row) = 0;
    // How much of the sheet has been read, in thousandths.
    virtual int permille() const = 0;
};

// Opens worksheet 1 of the file for its first `columns` columns (the others are skipped unread).
// Raises Error when the file is missing or is no spreadsheet, SpreadsheetContentError when its
// worksheet cannot be read.
std::unique_ptr<SheetRows> openSheetRows(const QString& path, int columns);

class SpreadsheetReader;
// The rows of a sheet held in memory, its first `columns` columns.
std::unique_ptr<SheetRows> heldSheetRows(SpreadsheetReader sheet, int columns);

// The cells of worksheet 1 of a spreadsheet file (.xlsx, legacy .xls, or .csv), read as text,
// all held in memory for reading in any order.
class SpreadsheetReader {
public:
    // Raises Error when the file is missing or is no spreadsheet, SpreadsheetContentError when
    // its worksheet cannot be read.
    static SpreadsheetReader open(const QString& path);

    // The text of a cell by row and column, counting from 1, with blanks and control characters
    // at both ends removed; an empty or missing cell reads as empty text.
    QString cell(int row, int column) const;
    // The last row that holds a value (0 for an empty sheet).
    int usedRows() const { return usedRows_; }

    void setCell(int row, int column, const QString& text);

private:
    struct Cell {
        quint64 key; // row in the high half, column in the low half: the order of a sheet
        QString text;
    };
    void sortCells() const;

    // In order of their keys once sorted_; sheets are read in that order, so sorting is rare.
    mutable std::vector<Cell> cells_;
    mutable bool sorted_ = true;
    int usedRows_ = 0;
};

} // namespace parlumo
