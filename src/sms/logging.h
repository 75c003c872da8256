#pragma once

#include <QLoggingCategory>

namespace parlumo {

// The log of the sms/ layer, "parlumo.sms"; its debug messages show when QT_LOGGING_RULES
// turns them on.
Q_DECLARE_LOGGING_CATEGORY(smsLog)

} // namespace parlumo
