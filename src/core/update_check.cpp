/*
 * Decides from the update host's version file whether another version is offered, and runs that
 * check once as a worker job that waits, fetches, compares and launches the updater.
 */
#include "core/update_check.h"

#include "core/logging.h"
#include "core/shell_services.h"
#include "core/version.h"
#include "service/http.h"
#include "text/ignored_error.h"
#include "text/split_fields.h"

namespace parlumo {

bool updateOffered(const QString& versionFile, const QString& ownVersion) {
    const QStringList elements = SplitFields(versionFile, QLatin1Char('\n'));
    QString offered = fieldAt(elements, 1);
    return offered.remove(QStringLiteral("version=")).trimmed() != ownVersion.trimmed();
}

GETHTTPThread::GETHTTPThread(Workers& workers,
                             QString versionUrl,
                             QString caFile,
                             QString programFolder,
                             Shell& shell,
                             std::chrono::milliseconds delay,
                             QObject* parent)
    : WorkerJob(workers, parent), versionUrl_(std::move(versionUrl)), caFile_(std::move(caFile)),
      programFolder_(std::move(programFolder)), shell_(shell), delay_(delay) {}

void GETHTTPThread::run() {
    // The delay is waited out on the workers' clock and cut short by a cancel; a false result ends
    // the job before anything is fetched.
    if (!clock().sleep(delay_, stopRequested()))
        return;
    const QString versionFile = HttpGetText(versionUrl_, caFile_, limits::kPages, &stopRequested());
    // A cancel during the exchange discards whatever text came back, so no updater starts.
    if (stopRequested())
        return;
    try {
        if (updateOffered(versionFile, kProgramVersion))
            LaunchUpdater(programFolder_, shell_);
    } catch (const FieldError& error) {
        // A version file of fewer than two elements (an unreachable host gives one): no update.
        ignoreError(coreLog(), "reading the update host's version file", error);
    }
}

} // namespace parlumo
