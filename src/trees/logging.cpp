/*
 * Defines the trees category; only info and above show by default.
 */
#include "trees/logging.h"

namespace parlumo {

Q_LOGGING_CATEGORY(treesLog, "parlumo.trees", QtInfoMsg)

} // namespace parlumo
