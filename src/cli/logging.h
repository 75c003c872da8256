#pragma once

#include <QLoggingCategory>

namespace parlumo {

// The log of the cli/ library, "parlumo.cli"; its debug messages show when QT_LOGGING_RULES
// turns them on.
Q_DECLARE_LOGGING_CATEGORY(cliLog)

} // namespace parlumo
