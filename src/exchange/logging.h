#pragma once

#include <QLoggingCategory>

namespace parlumo {

// The log of the exchange/ library, "parlumo.exchange"; its debug messages show when QT_LOGGING_RULES
// turns them on.
Q_DECLARE_LOGGING_CATEGORY(exchangeLog)

} // namespace parlumo
