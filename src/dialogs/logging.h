#pragma once

#include <QLoggingCategory>

namespace parlumo {

// The log of the dialogs/ library, "parlumo.dialogs"; its debug messages show when QT_LOGGING_RULES
// turns them on.
Q_DECLARE_LOGGING_CATEGORY(dialogsLog)

} // namespace parlumo
