/*
 * Defines gridsLog; messages below info level stay off unless logging rules turn them on.
 */
#include "grids/logging.h"

namespace parlumo {

Q_LOGGING_CATEGORY(gridsLog, "parlumo.grids", QtInfoMsg)

} // namespace parlumo
