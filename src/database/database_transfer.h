#pragma once

#include "database/database_location.h"

#include <QList>
#include <QString>

namespace parlumo {

// The rows that a transfer moved into one table.
struct TransferredTable {
    QString table;
    qint64 rows = 0;
};

// Copies every table of the database at `from` into the one at `to` in one transaction: every row
// with every column, keys and group numbers as they are. `from` must exist; it is read in one
// snapshot, a chunk of rows at a time. `to` is brought to the program's layout first and must
// hold no rows; afterwards the keys it gives new rows continue after the largest copied. A file
// `to` that is missing is made under a temporary name beside it and takes its name only once the
// copy is whole. The layout's own record and the substring indexes are not copied: `to` has its
// own, filled as the rows come. Tables and columns are matched whatever the case of their names
// (the server folds them to lower case). Returns the tables in the order of their names; raises
// Error with the reason, leaving an existing `to` without a row and no new file behind.
QList<TransferredTable> transferDatabase(const DatabaseLocation& from, const DatabaseLocation& to);

} // namespace parlumo
