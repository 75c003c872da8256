#pragma once

#include <QLoggingCategory>

namespace parlumo {

// The log of the core/ layer, "parlumo.core"; its debug messages show when QT_LOGGING_RULES
// turns them on.
Q_DECLARE_LOGGING_CATEGORY(coreLog)

} // namespace parlumo
