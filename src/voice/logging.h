#pragma once

#include <QLoggingCategory>

namespace parlumo {

// The log of the voice/ layer, "parlumo.voice"; its debug messages show when QT_LOGGING_RULES
// turns them on.
Q_DECLARE_LOGGING_CATEGORY(voiceLog)

} // namespace parlumo
