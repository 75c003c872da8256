#pragma once

#include <QLoggingCategory>

namespace parlumo {

// The log of the trees/ library, "parlumo.trees"; its debug messages show when QT_LOGGING_RULES
// turns them on.
Q_DECLARE_LOGGING_CATEGORY(treesLog)

} // namespace parlumo
