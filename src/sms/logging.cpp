/*
 * Defines the sms/ log category, showing info messages and above by default.
 */
#include "sms/logging.h"

namespace parlumo {

Q_LOGGING_CATEGORY(smsLog, "parlumo.sms", QtInfoMsg)

} // namespace parlumo
