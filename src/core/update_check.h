#pragma once

#include "core/workers.h"

#include <QString>
#include <chrono>

namespace parlumo {

class Shell;

// True when the version file offers a version other than ours: its second element (split at
// line feeds, blanks and carriage returns) with every "version=" removed, trimmed, compared as
// text. A file of fewer than two elements raises FieldError.
bool updateOffered(const QString& versionFile, const QString& ownVersion);

// The update check, once per run, as a job of the workers: waits, fetches the version file and
// starts the updater when another version is offered. Every failure is silent; it touches no
// control. Cancelled, it ends the wait or the exchange at once (within a slice of the clock's
// wait) and starts nothing.
class GETHTTPThread : public WorkerJob {
    Q_OBJECT
public:
    GETHTTPThread(Workers& workers,
                  QString versionUrl,
                  QString caFile,
                  QString programFolder,
                  Shell& shell,
                  std::chrono::milliseconds delay,
                  QObject* parent = nullptr);

protected:
    void run() override;

private:
    const QString versionUrl_;
    const QString caFile_;
    const QString programFolder_;
    Shell& shell_;
    const std::chrono::milliseconds delay_;
};

} // namespace parlumo
