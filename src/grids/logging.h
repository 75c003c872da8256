#pragma once

#include <QLoggingCategory>

namespace parlumo {

// The log of the grids/ library, "parlumo.grids"; its debug messages show when QT_LOGGING_RULES
// turns them on.
Q_DECLARE_LOGGING_CATEGORY(gridsLog)

} // namespace parlumo
