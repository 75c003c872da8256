#pragma once

#include <QLoggingCategory>

namespace parlumo {

// The log of the data/ layer, "parlumo.data": a lost server connection, for one.
Q_DECLARE_LOGGING_CATEGORY(dataLog)

} // namespace parlumo
