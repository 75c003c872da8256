/*
 * Copies all rows of one database into another inside a single writing transaction.
 * transferDatabase refuses a missing source file; when the target file does not exist yet, it
 * builds it under a temporary name and renames it into place afterwards. transferRows opens both
 * databases and reads the source's tables under the dialect's snapshot statement. It refuses a
 * target that holds rows, then matches tables and columns by name whatever their case. copyRows
 * moves each table in multi-row inserts. Finally the target's key sequences are moved on, and the
 * write is committed.
 */
#include "database/database_transfer.h"

#include "database/database.h"
#include "text/file_placement.h"
#include "database/sql_dialect.h"
#include "database/transaction.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <optional>

namespace parlumo {

namespace {

// The values one insert binds at most: SQLite's smallest limit, so every build of it takes them.
constexpr int kValuesPerInsert = 999;

// A table's name and its column names as the catalog gives them.
struct Table {
    QString name;
    QStringList columns;
};

// Inner double quotes are doubled and the name wrapped: a"b becomes "a""b".
QString quoted(QString name) {
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString quotedList(const QStringList& names) {
    QStringList quotedNames;
    for (const QString& name : names)
        quotedNames << quoted(name);
    return quotedNames.join(QLatin1Char(','));
}

// Reads every row of the statement and keeps one field of each as text.
QStringList column(Database& db, const QString& statement, int field = 0) {
    Rows rows = db.read(SqlText(statement));
    QStringList values;
    while (rows.next())
        values << rows.value(field).toString();
    return values;
}

// The tables as the catalog names them, with their columns, in the order of their names; not
// the table that records the layout version.
QList<Table> tablesOf(Database& db) {
    const SqlDialect& dialect = db.dialect();
    QList<Table> tables;
    for (const QString& name : column(db, dialect.tableNames()))
        if (name.compare(dialect.layoutTable(), Qt::CaseInsensitive) != 0)
            tables.append({name, {}});
    for (Table& table : tables)
        table.columns = column(db, dialect.columnsOf(table.name), dialect.columnNameField());
    // The sort ignores case, so a source and a target whose names differ only in case list their
    // tables in the same order.
    std::sort(tables.begin(), tables.end(), [](const Table& a, const Table& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return tables;
}

// Returns the list's own spelling of the name, which the target's statements then use.
std::optional<QString> sameName(const QStringList& names, const QString& name) {
    for (const QString& candidate : names)
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            return candidate;
    return std::nullopt;
}

// Probes each target table for a single row and names every table that holds any in the one error.
void refuseRows(Database& to, const QList<Table>& tables) {
    QStringList holding;
    for (const Table& table : tables)
        if (to.read(SqlText(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(quoted(table.name)))).next())
            holding << table.name;
    if (!holding.isEmpty())
        throw Error(QStringLiteral("目标数据库 %1 已有数据（表 %2），只能复制到空的数据库")
                        .arg(to.location().describe(), holding.join(QStringLiteral("、"))));
}

// Two columns and three rows give "VALUES (?,?),(?,?),(?,?)".
QString insertInto(const Table& target, const QStringList& columns, int rows) {
    const QString row = QLatin1Char('(') +
                        QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                        QLatin1Char(')');
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(quoted(target.name), quotedList(columns), QStringList(rows, row).join(QLatin1Char(',')));
}

// Moves the rows of `source` into `target` a chunk at a time: the source's rows come one by one
// from its open statement, so no more than a chunk is ever held.
qint64 copyRows(Database& from, const Table& source, Database& to, const Table& target) {
    QStringList columns;
    // Every source column must exist in the target under some case; target columns that the source
    // lacks are not named in the insert.
    for (const QString& name : source.columns) {
        const std::optional<QString> found = sameName(target.columns, name);
        if (!found)
            throw Error(QStringLiteral("目标数据库的表 %1 没有列 %2").arg(target.name, name));
        columns << *found;
    }
    const int width = static_cast<int>(columns.size());
    // Rows per insert that keep the bound values within 999: seven columns give 142 rows, 994
    // values; a table wider than 999 columns still sends one row per insert.
    const int chunk = std::max(1, kValuesPerInsert / width);
    // The full-chunk insert is prepared on the first full chunk and reused for every later one.
    std::optional<QSqlQuery> fullChunk;
    QVariantList values;
    values.reserve(chunk * width);
    qint64 count = 0;
    Rows rows = from.read(
        SqlText(QStringLiteral("SELECT %1 FROM %2").arg(quotedList(source.columns), quoted(source.name))));
    while (rows.next()) {
        for (int field = 0; field < width; ++field)
            values << rows.value(field);
        // count is the number of rows read so far; every chunk-th row sends the buffer.
        if (++count % chunk == 0) {
            if (!fullChunk)
                fullChunk = to.prepare(insertInto(target, columns, chunk));
            to.run(*fullChunk, values);
            values.clear();
        }
    }
    // The remainder goes in one insert sized to it: 300 rows at 142 per chunk send two full
    // inserts, then one of 16 rows.
    if (!values.isEmpty()) {
        QSqlQuery rest = to.prepare(insertInto(target, columns, static_cast<int>(values.size() / width)));
        to.run(rest, values);
    }
    return count;
}

QList<TransferredTable> transferRows(const DatabaseLocation& from, const DatabaseLocation& to) {
    Database source(from);
    Database target(to);
    // Every read of the source happens inside this transaction, so after the snapshot statement
    // all tables are seen at one moment.
    Transaction reading(source);
    if (!source.dialect().readSnapshot().isEmpty())
        source.execute(SqlText(source.dialect().readSnapshot()));
    const QList<Table> sourceTables = tablesOf(source);

    Transaction writing(target);
    const QList<Table> targetTables = tablesOf(target);
    // Rows are refused before any insert, so a target that holds data receives nothing.
    refuseRows(target, targetTables);
    QStringList targetNames;
    for (const Table& table : targetTables)
        targetNames << table.name;
    QList<TransferredTable> moved;
    for (const Table& table : sourceTables) {
        const std::optional<QString> name = sameName(targetNames, table.name);
        if (!name)
            throw Error(QStringLiteral("目标数据库没有表 %1").arg(table.name));
        // targetNames was built from targetTables in order, so an index in one is the same table
        // in the other.
        const Table& into = targetTables.at(targetNames.indexOf(*name));
        moved.append({into.name, copyRows(source, table, target, into)});
    }
    // continueKeys is a query whose rows are statements; running them moves the key sequences past
    // the copied keys, for every target table, including tables the source lacks.
    for (const Table& table : targetTables)
        if (const QString keys = target.dialect().continueKeys(table.name); !keys.isEmpty())
            for (const QString& statement : column(target, keys))
                target.execute(SqlText(statement));
    // The commit comes only after every table and sequence; an exception before it skips the
    // commit.
    writing.commit();
    return moved;
}

// A database file and the journal files SQLite may keep beside it.
void removeDatabaseFile(const QString& path) {
    // The empty suffix removes the database file itself.
    for (const QString& suffix :
         {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + suffix);
}

} // namespace

QList<TransferredTable> transferDatabase(const DatabaseLocation& from, const DatabaseLocation& to) {
    // A missing source file is refused before any connection to either side.
    if (!from.onServer() && !QFileInfo(from.filePath).isFile())
        throw Error(QStringLiteral("数据库文件 %1 不存在").arg(from.filePath));
    // A server or an existing file is written in place; only a new file goes through a temporary
    // name.
    if (to.onServer() || QFileInfo::exists(to.filePath))
        return transferRows(from, to);
    const QString temporary = temporaryBeside(to.filePath);
    try {
        const QList<TransferredTable> moved = transferRows(from, DatabaseLocation::file(temporary));
        if (!renameWithoutReplacing(temporary, to.filePath))
            throw Error(
                QStringLiteral("无法把复制好的数据库放到 %1：%2").arg(to.filePath, qt_error_string(errno)));
        return moved;
    } catch (...) {
        removeDatabaseFile(temporary);
        throw;
    }
}

} // namespace parlumo
