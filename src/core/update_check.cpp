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
                             std::chrono::milliseconds delay)
    : workers_(workers), versionUrl_(std::move(versionUrl)), caFile_(std::move(caFile)),
      programFolder_(std::move(programFolder)), shell_(shell), delay_(delay),
      stopRequest_(workers.onStop([this] { stop(); })) {}

GETHTTPThread::~GETHTTPThread() {
    stop();
}

void GETHTTPThread::start() {
    if (started_)
        return;
    started_ = true;
    task_ = workers_.run([this] { run(); });
}

void GETHTTPThread::stop() {
    stopping_ = true;
    workers_.clock().wake();
    join();
}

void GETHTTPThread::join() {
    task_.wait();
}

void GETHTTPThread::run() {
    if (!workers_.clock().sleep(delay_, stopping_))
        return;
    const QString versionFile = HttpGetText(versionUrl_, caFile_, limits::kPages, &stopping_);
    if (stopping_)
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
