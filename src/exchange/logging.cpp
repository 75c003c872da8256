/*
 * Defines the exchange log category, enabled from info messages upward.
 */
#include "exchange/logging.h"

namespace parlumo {

Q_LOGGING_CATEGORY(exchangeLog, "parlumo.exchange", QtInfoMsg)

} // namespace parlumo
