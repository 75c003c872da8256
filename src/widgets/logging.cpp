/*
 * Defines the widgets layer's log category, with its debug messages off by default.
 */
#include "widgets/logging.h"

namespace parlumo {

Q_LOGGING_CATEGORY(widgetsLog, "parlumo.widgets", QtInfoMsg)

} // namespace parlumo
