/*
 * Makes a complete copy of a database at a target path through a temporary file beside it.
 * copyDatabase first refuses a local file whose path resolves to the target itself. It then fills
 * the temporary, either with transferDatabase from a server or with SQLite's VACUUM INTO from a
 * local file. Next it limits the temporary to owner read and write and renames it over the target.
 * Any Error on the way removes the temporary and is thrown again.
 */
#include "database/database_copy.h"

#include "database/database.h"
#include "database/database_transfer.h"
#include "text/file_placement.h"
#include "text/error.h"

#include <QAtomicInteger>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

namespace parlumo {

namespace {

// Canonical paths resolve links but are empty for files that do not exist, so they are compared
// only when both exist; otherwise the absolute paths decide.
bool samePath(const QString& a, const QString& b) {
    const QFileInfo first(a), second(b);
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return first.absoluteFilePath() == second.absoluteFilePath();
}

// SQLite's own consistent copy of the file into `temporary`.
void vacuumInto(const QString& databasePath, const QString& temporary) {
    // A process-wide counter gives each call its own connection name, so copies running at once do
    // not share an entry in Qt's connection registry.
    static QAtomicInteger<quint64> serial;
    const QString name = QStringLiteral("parlumo-copy-%1").arg(serial.fetchAndAddRelaxed(1));
    QString failure;
    {
        // The handle lives only in this block, so it is gone before removeDatabase drops the named
        // connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(databasePath);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        // The isFile check keeps open() from creating an empty database at a path that does not
        // exist.
        if (!QFileInfo(databasePath).isFile() || !db.open()) {
            failure = QStringLiteral("cannot open %1").arg(databasePath);
        } else {
            QSqlQuery vacuum(db);
            if (!vacuum.prepare(QStringLiteral("VACUUM INTO ?")))
                failure = sqlReason(vacuum.lastError());
            vacuum.addBindValue(temporary);
            if (failure.isEmpty() && !vacuum.exec())
                failure = sqlReason(vacuum.lastError());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!failure.isEmpty())
        throw Error(failure);
}

} // namespace

void copyDatabase(const DatabaseLocation& database, const QString& target) {
    if (!database.onServer() && samePath(database.filePath, target))
        throw Error(QStringLiteral("the copy would replace the database itself"));
    const QString temporary = temporaryBeside(target);
    try {
        if (database.onServer())
            transferDatabase(database, DatabaseLocation::file(temporary));
        else
            vacuumInto(database.filePath, temporary);
        // The permissions are set before the rename, so the file already has them when it appears
        // under the target's name.
        QFile::setPermissions(temporary, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // Until this rename an existing target is untouched; a failure leaves it as it was.
        if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0)
            throw Error(QStringLiteral("cannot replace %1").arg(target));
    } catch (const Error&) {
        QFile::remove(temporary);
        throw;
    }
}

} // namespace parlumo
