/*
 * Logs a swallowed error at debug level, preferring Error's own reason over what(), which is
 * converted from local 8-bit.
 */
#include "text/ignored_error.h"

#include "text/error.h"

namespace parlumo {

void ignoreError(const QLoggingCategory& category, const char* context, const std::exception& error) {
    const auto* ours = dynamic_cast<const Error*>(&error);
    qCDebug(category).noquote() << context << "failed, and the program goes on:"
                                << (ours ? ours->reason() : QString::fromLocal8Bit(error.what()));
}

} // namespace parlumo
