/*
 * Defines the dialogs log category, with info messages and above on by default.
 */
#include "dialogs/logging.h"

namespace parlumo {

Q_LOGGING_CATEGORY(dialogsLog, "parlumo.dialogs", QtInfoMsg)

} // namespace parlumo
