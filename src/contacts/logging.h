#pragma once

#include <QLoggingCategory>

namespace parlumo {

// The log of the contacts/ layer, "parlumo.contacts"; its debug messages show when QT_LOGGING_RULES
// turns them on.
Q_DECLARE_LOGGING_CATEGORY(contactsLog)

} // namespace parlumo
