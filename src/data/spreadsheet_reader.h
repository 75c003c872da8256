#pragma once

#include "text/error.h"

#include <QString>

#include <vector>

namespace parlumo {

// The file opened as a spreadsheet, but its worksheet cannot be read (a damaged package or sheet).
class SpreadsheetContentError : public Error {
public:
    using Error::Error;
};

// The cells of worksheet 1 of a spreadsheet file (.xlsx, legacy .xls, or .csv), read as text.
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
    // Room for that many cells, so that a large sheet is stored without moving what is read.
    void reserve(qsizetype cells) { cells_.reserve(static_cast<size_t>(cells)); }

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
