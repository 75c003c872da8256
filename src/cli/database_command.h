#pragma once

#include <QStringList>
#include <QTextStream>

namespace parlumo {

// The exit codes of parlumo-db.
enum class DatabaseCommandExit {
    Done = 0,         // the copy is committed (or the help printed)
    Failed = 1,       // a database cannot be opened or brought to the layout, the target holds rows, or a row
                      // cannot be written: nothing was copied
    BadArguments = 2, // the command line is wrong; the usage goes to standard error
};

// Runs parlumo-db (arguments[0] is the program): "copy FROM TO" copies every table of one
// database into another, empty one (see database/database_transfer.h), naming each table and its rows
// on `out`; what went wrong goes to `err`.
DatabaseCommandExit runDatabaseCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace parlumo
