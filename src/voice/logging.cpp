/*
 * Defines the voice log category so that info messages and above are enabled without any logging
 * rules.
 */
#include "voice/logging.h"

namespace parlumo {

Q_LOGGING_CATEGORY(voiceLog, "parlumo.voice", QtInfoMsg)

} // namespace parlumo
