/*
 * Defines the two logging categories that logging.h declares.
 */
#include "database/logging.h"

namespace parlumo {

Q_LOGGING_CATEGORY(databaseLog, "parlumo.database", QtInfoMsg)
Q_LOGGING_CATEGORY(stallLog, "parlumo.stall", QtInfoMsg)

} // namespace parlumo
