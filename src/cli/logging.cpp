/*
 * Defines cliLog; it shows info messages and up, and debug messages stay off by default.
 */
#include "cli/logging.h"

namespace parlumo {

Q_LOGGING_CATEGORY(cliLog, "parlumo.cli", QtInfoMsg)

} // namespace parlumo
