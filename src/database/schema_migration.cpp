/*
 * Brings an open database to kLayoutVersion by running the steps of layoutSteps() above the
 * version it records. migrateLayout reads that version, refuses a newer one, and puts a copy of a
 * non-empty database aside when the dialect can copy. It then opens the dialect's writing
 * transaction, reads the version again, runs each later step and records the new version before
 * COMMIT. Any DatabaseError rolls the transaction back and is raised again with both versions and
 * the copy's path. After layout 1, checkFirstLayoutColumns compares the database's tables with
 * those that the same statements make in a private in-memory SQLite database.
 */
#include "database/schema_migration.h"

#include "database/database.h"
#include "database/schema.h"
#include "database/sql_dialect.h"

#include <QAtomicInteger>
#include <QFile>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <fcntl.h>
#include <unistd.h>

namespace parlumo {

namespace {

void run(QSqlDatabase& db, const QString& statement) {
    QSqlQuery query(db);
    if (!query.exec(statement))
        throw DatabaseError(sqlReason(query.lastError()) + QStringLiteral(" [") + statement + QLatin1Char(']'));
}

void run(QSqlDatabase& db, const QStringList& statements) {
    for (const QString& statement : statements)
        run(db, statement);
}

// Collects the given field of every row as text, empty when no row comes; a failing query raises
// DatabaseError naming the statement.
QStringList column(QSqlDatabase& db, const QString& statement, int field = 0) {
    QSqlQuery query(db);
    if (!query.exec(statement))
        throw DatabaseError(sqlReason(query.lastError()) + QStringLiteral(" [") + statement + QLatin1Char(']'));
    QStringList values;
    while (query.next())
        values << query.value(field).toString();
    return values;
}

QStringList columnsOf(QSqlDatabase& db, const QString& table, const SqlDialect& dialect) {
    return column(db, dialect.columnsOf(table), dialect.columnNameField());
}

// The columns of each table that `statements` (of the file's engine) create, on a database of
// their own in memory.
QHash<QString, QStringList> createdColumns(const QStringList& statements) {
    const SqlDialect& dialect = sqliteDialect();
    static QAtomicInteger<quint64> serial;
    // The counter gives each call a connection name of its own, so two calls at once never replace
    // each other's in-memory connection.
    const QString name = QStringLiteral("parlumo-layout-%1").arg(serial.fetchAndAddRelaxed(1));
    QHash<QString, QStringList> tables;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        db.open();
        for (const QString& statement : statements)
            run(db, statement);
        for (const QString& table : column(db, dialect.tableNames()))
            tables.insert(table, columnsOf(db, table, dialect));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return tables;
}

// A database that records no version: every table it has must have every column of layout 1.
void checkFirstLayoutColumns(QSqlDatabase& db, const SqlDialect& dialect) {
    // The expected columns always come from SQLite's statements, whatever the engine; names
    // compare without case, so a column "ID" matches "id".
    const QHash<QString, QStringList> expected =
        createdColumns(layoutSteps(sqliteDialect()).constFirst().statements);
    for (auto table = expected.cbegin(); table != expected.cend(); ++table) {
        QStringList present;
        for (const QString& name : columnsOf(db, table.key(), dialect))
            present << name.toLower();
        for (const QString& name : table.value())
            if (!present.contains(name.toLower()))
                throw DatabaseError(QStringLiteral("表 %1 缺少列 %2").arg(table.key(), name));
    }
}

// The copy of the file before it changes, readable by the user alone like the file.
void keepCopy(QSqlDatabase& db, const QString& target, const SqlDialect& dialect) {
    // An older copy is removed, and an empty file is made with mode 0600 so that the copy written
    // into it is readable by its owner alone.
    QFile::remove(target);
    const int fd =
        ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
    QSqlQuery copy(db);
    if (!copy.prepare(dialect.copyInto()))
        throw DatabaseError(sqlReason(copy.lastError()));
    copy.addBindValue(target);
    if (!copy.exec()) {
        const QString reason = sqlReason(copy.lastError());
        // A failed copy is deleted, so no partial file is left beside the database.
        QFile::remove(target);
        throw DatabaseError(QStringLiteral("无法复制到 %1: %2").arg(target, reason));
    }
}

} // namespace

QString layoutCopyPath(const QString& filePath, int version) {
    // For example "data.db" and version 3 give "data.db.v3.bak".
    return filePath + QStringLiteral(".v%1.bak").arg(version);
}

int layoutVersion(QSqlDatabase& db, const SqlDialect& dialect) {
    const QString table = dialect.layoutTable();
    // Where the version lives in a table, a database without that table records none and reads as
    // 0; on SQLite the table name is empty, so user_version is read, which is 0 in a new file.
    if (!table.isEmpty() && !column(db, dialect.tableNames()).contains(table))
        return 0;
    const QStringList values = column(db, dialect.readLayoutVersion());
    return values.isEmpty() ? 0 : values.first().toInt();
}

void migrateLayout(QSqlDatabase& db, const QString& filePath, const SqlDialect& dialect) {
    const int found = layoutVersion(db, dialect);
    if (found > kLayoutVersion)
        throw DatabaseError(
            QStringLiteral("数据库的结构版本为 %1，本程序只支持到版本 %2，请用更新的程序打开；"
                           "文件未作任何改动")
                .arg(found)
                .arg(kLayoutVersion));
    if (found == kLayoutVersion)
        return;
    QString copy;
    try {
        // An empty database has nothing to lose, so it gets no copy; the copy is named after the
        // version found.
        if (!dialect.copyInto().isEmpty() && !column(db, dialect.tableNames()).isEmpty()) {
            copy = layoutCopyPath(filePath, found);
            keepCopy(db, copy, dialect);
        }
        run(db, dialect.beginWriting());
    } catch (const DatabaseError& error) {
        throw DatabaseError(QStringLiteral("数据库结构无法从版本 %1 升级到 %2: %3")
                                .arg(found)
                                .arg(kLayoutVersion)
                                .arg(error.reason()));
    }
    try {
        // Another program may have brought the file up while this one waited to write.
        const int current = layoutVersion(db, dialect);
        for (const LayoutStep& step : layoutSteps(dialect)) {
            if (step.version <= current)
                continue;
            for (const QString& statement : step.statements)
                run(db, statement);
            // Layout 1 only creates what is missing, so an older table keeps its columns; a
            // missing one raises here and the whole transaction rolls back.
            if (step.version == 1)
                checkFirstLayoutColumns(db, dialect);
        }
        // When another program finished first, current equals kLayoutVersion: no step runs, and
        // COMMIT only ends the transaction.
        if (current < kLayoutVersion)
            run(db, dialect.writeLayoutVersion(kLayoutVersion));
        run(db, QStringLiteral("COMMIT"));
    } catch (const DatabaseError& error) {
        // The rollback's own result is ignored; the reason raised is that of the first failure.
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        QString reason = QStringLiteral("数据库结构无法从版本 %1 升级到 %2: %3")
                             .arg(found)
                             .arg(kLayoutVersion)
                             .arg(error.reason());
        if (!copy.isEmpty())
            reason += QStringLiteral("；升级前的副本在 %1").arg(copy);
        throw DatabaseError(reason);
    }
}

} // namespace parlumo
