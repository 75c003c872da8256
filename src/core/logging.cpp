/*
 * Defines the core log category; info messages and above show by default.
 */
#include "core/logging.h"

namespace parlumo {

Q_LOGGING_CATEGORY(coreLog, "parlumo.core", QtInfoMsg)

} // namespace parlumo
