#pragma once

class QObject;

namespace parlumo {

// Opt-in watch of the window's thread, for walks through the program at large sizes: with the
// log category "parlumo.stall" turned on (QT_LOGGING_RULES="parlumo.stall.debug=true"), every
// time the thread stays away from its event loop for more than 100 ms is logged with its length,
// and the longest when `owner` goes. Without it, nothing.
void watchStallsIfAsked(QObject* owner);

} // namespace parlumo
