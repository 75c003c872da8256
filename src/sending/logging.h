#pragma once

#include <QLoggingCategory>

namespace parlumo {

// The log of the sending/ library, "parlumo.sending"; its debug messages show when QT_LOGGING_RULES
// turns them on.
Q_DECLARE_LOGGING_CATEGORY(sendingLog)

} // namespace parlumo
