#pragma once

#include <QLoggingCategory>

namespace parlumo {

// The log of the service/ layer, "parlumo.service"; its debug messages show when QT_LOGGING_RULES
// turns them on.
Q_DECLARE_LOGGING_CATEGORY(serviceLog)

} // namespace parlumo
