/*
 * Defines the numbers library's log category; messages below info are off by default.
 */
#include "numbers/logging.h"

namespace parlumo {

Q_LOGGING_CATEGORY(numbersLog, "parlumo.numbers", QtInfoMsg)

} // namespace parlumo
