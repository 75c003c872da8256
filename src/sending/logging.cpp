/*
 * Defines the sending log category; messages below info level are off by default.
 */
#include "sending/logging.h"

namespace parlumo {

Q_LOGGING_CATEGORY(sendingLog, "parlumo.sending", QtInfoMsg)

} // namespace parlumo
