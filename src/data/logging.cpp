#include "data/logging.h"

namespace parlumo {

Q_LOGGING_CATEGORY(dataLog, "parlumo.data", QtInfoMsg)

} // namespace parlumo
