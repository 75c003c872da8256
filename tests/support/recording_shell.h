#pragma once

#include "text/error.h"
#include "toolkit/shell.h"

#include <QList>
#include <QString>

namespace parlumo::test {

struct ShellCall {
    QString target;
    QString parameters;
    QString workingFolder;
};

// Records what would have been opened; nothing is started. With `raising` set, opening a program
// raises it, as an unexpected fault would.
class RecordingShell final : public Shell {
public:
    bool
    openProgram(const QString& program, const QString& parameters, const QString& workingFolder) override {
        calls.append(ShellCall{program, parameters, workingFolder});
        if (!raising.isEmpty())
            throw Error(raising);
        return true;
    }
    bool openDocument(const QString& fileOrUrl) override {
        calls.append(ShellCall{fileOrUrl, QString(), QString()});
        return true;
    }
    QList<ShellCall> calls;
    QString raising;
};

} // namespace parlumo::test
