/*
 * Defines the data layer's log categories, each enabling Info messages and above by default.
 */
#include "data/logging.h"

namespace parlumo {

Q_LOGGING_CATEGORY(dataLog, "parlumo.data", QtInfoMsg)
Q_LOGGING_CATEGORY(stallLog, "parlumo.stall", QtInfoMsg)

} // namespace parlumo
