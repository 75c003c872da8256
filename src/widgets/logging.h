#pragma once

#include <QLoggingCategory>

namespace parlumo {

// The log of the widgets/ layer, "parlumo.widgets"; its debug messages show when QT_LOGGING_RULES
// turns them on.
Q_DECLARE_LOGGING_CATEGORY(widgetsLog)

} // namespace parlumo
