#pragma once

#include <QLoggingCategory>
#include <exception>

namespace parlumo {

// Where the program's behaviour is to go on after an error without a word to the user, the error
// is still written to the debug log of the layer's category, so that the silence can be traced:
// QT_LOGGING_RULES="parlumo.*.debug=true" shows every one on standard error (or in the journal).
// `context` says what was being done ("reading the sent log again after a delete").
void ignoreError(const QLoggingCategory& category, const char* context, const std::exception& error);

} // namespace parlumo
