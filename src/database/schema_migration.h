#pragma once

#include <QSqlDatabase>
#include <QString>

namespace parlumo {

class SqlDialect;

// The name of the copy that a migration puts beside the file before it changes it.
QString layoutCopyPath(const QString& filePath, int version);

// Brings the database open on `db` (the file at `filePath`, or a server's database) to the
// program's layout (kLayoutVersion of schema.h). A database that records no version is of layout
// 1, or older: it gains what it lacks, and is refused when a table it has lacks a column. Before
// an existing file changes, a copy of it is put beside it (layoutCopyPath; a server keeps its own
// backups); then every step runs in one transaction, which also records the new version, so that
// a failure or a kill leaves the old layout whole, and which two programs starting together take
// one after the other. An empty database gets the whole layout. One of a newer layout is refused,
// and nothing in it changes. Raises DatabaseError with the reason.
void migrateLayout(QSqlDatabase& db, const QString& filePath, const SqlDialect& dialect);

// The layout version the database records (0 when none).
int layoutVersion(QSqlDatabase& db, const SqlDialect& dialect);

} // namespace parlumo
