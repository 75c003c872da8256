#pragma once

#include "database/database_location.h"

#include <QString>

namespace parlumo {

// Writes a consistent copy of the live database to `target` as a database file, replacing a file
// that is there: the file is copied as it is, a server's database (read in one snapshot) into a
// new file of the program's layout. The copy goes to a temporary file beside the target and is
// renamed into place only when it is complete. Raises Error on any failure, and when the target
// is the database file itself.
void copyDatabase(const DatabaseLocation& database, const QString& target);

} // namespace parlumo
