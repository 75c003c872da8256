/*
 * Builds "user@host" from $USER, or else the password database entry of the real user id, and the
 * host name.
 */
#include "core/operator_name.h"

#include <QSysInfo>
#include <pwd.h>
#include <unistd.h>

namespace parlumo {

namespace {

QString userName() {
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        if (const passwd* entry = ::getpwuid(::getuid()))
            name = QString::fromLocal8Bit(entry->pw_name);
    return name;
}

} // namespace

const QString& localOperator() {
    // Computed on the first call only.
    static const QString name = userName() + QLatin1Char('@') + QSysInfo::machineHostName();
    return name;
}

} // namespace parlumo
