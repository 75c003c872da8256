/*
 * Defines the service layer's log category, showing info messages and above by default.
 */
#include "service/logging.h"

namespace parlumo {

Q_LOGGING_CATEGORY(serviceLog, "parlumo.service", QtInfoMsg)

} // namespace parlumo
