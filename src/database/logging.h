#pragma once

#include <QLoggingCategory>

namespace parlumo {

// The log of the database/ library, "parlumo.database": a lost server connection, for one.
Q_DECLARE_LOGGING_CATEGORY(databaseLog)
// "parlumo.stall", off unless turned on: what holds the window's thread up. Every use of the
// database by that thread itself (a statement, a transaction, a layout check) is logged here: the
// screens' statements run on the workers, so a walk through the program with it on finds any that
// does not. Beside it, the long absences the stall watch logs.
Q_DECLARE_LOGGING_CATEGORY(stallLog)

} // namespace parlumo
