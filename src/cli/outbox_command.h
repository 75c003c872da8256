#pragma once

#include "cli/send_arguments.h"

#include <QStringList>

class QTextStream;

namespace parlumo {

// parlumo-outbox for its command line (arguments[0] is the program): logs in with the program
// folder's remembered account and drains the outbox until a stop signal, or with --once until
// nothing is due. Its log goes to standard error; the help to `out`, what stops it to `err`. The
// exit codes are parlumo-send's.
SendExit runOutbox(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace parlumo
