#pragma once

#include <QLoggingCategory>

namespace parlumo {

// The log of the numbers/ library, "parlumo.numbers"; its debug messages show when QT_LOGGING_RULES
// turns them on.
Q_DECLARE_LOGGING_CATEGORY(numbersLog)

} // namespace parlumo
