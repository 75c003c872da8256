#include "bench/cluster_fixtures.h"

#include "database/database.h"
#include "database/schema.h"
#include "database/sql_dialect.h"
#include "database/transaction.h"
#include "text/error.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace parlumo::bench {

namespace {

// Rows a copying insert carries.
constexpr int kRowsPerInsert = 1000;

QString clusterFolder() {
    return qEnvironmentVariable("PARLUMO_BENCH_POSTGRESQL");
}

// Runs a statement on the cluster's maintenance database, where databases are made and dropped.
void onMaintenanceDatabase(const QString& statement) {
    const QString connection = QStringLiteral("bench-cluster");
    QString failure;
    {
        const DatabaseLocation maintenance = clusterDatabase(QStringLiteral("postgres"));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(maintenance.hosts.first());
        db.setPort(maintenance.ports.first());
        db.setUserName(maintenance.user);
        db.setDatabaseName(maintenance.name);
        // Without the notice of a database not there to drop.
        if (!db.open())
            failure = db.lastError().text();
        else if (QSqlQuery query(db);
                 !query.exec(QStringLiteral("SET client_min_messages = warning")) || !query.exec(statement))
            failure = query.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (!failure.isEmpty())
        throw Error(statement + QStringLiteral(": ") + failure);
}

QString literal(const QVariant& value) {
    if (value.isNull())
        return QStringLiteral("NULL");
    if (value.typeId() == QMetaType::QString)
        return QLatin1Char('\'') + value.toString().replace(QLatin1Char('\''), QStringLiteral("''")) +
               QLatin1Char('\'');
    return value.toString();
}

// Every row of `table` (the server's columns of it) from the file into the server's database,
// in key order and with the same keys; the key's sequence goes on after the last of them.
void copyTable(Database& file, Database& server, const QString& table, const QString& key) {
    QStringList columns;
    Rows names = server.read(SqlText(server.dialect().columnsOf(table)));
    while (names.next())
        columns << names.value(0).toString();
    const QString insert =
        QStringLiteral("insert into %1 (%2) values ").arg(table, columns.join(QLatin1Char(',')));
    Rows rows = file.read(SqlText(
        QStringLiteral("select %1 from %2 order by %3").arg(columns.join(QLatin1Char(',')), table, key)));
    QString values;
    int pending = 0;
    const auto flush = [&] {
        server.execute(SqlText(insert + values));
        values.clear();
        pending = 0;
    };
    while (rows.next()) {
        values += pending == 0 ? QStringLiteral("(") : QStringLiteral(",(");
        for (qsizetype i = 0; i < columns.size(); ++i)
            values += (i == 0 ? QString() : QStringLiteral(",")) + literal(rows.value(static_cast<int>(i)));
        values += QLatin1Char(')');
        if (++pending == kRowsPerInsert)
            flush();
    }
    if (pending > 0)
        flush();
    server.execute(SqlText(QStringLiteral("select setval(pg_get_serial_sequence('%1','%2'), "
                                          "(select coalesce(max(%2),0)+1 from %1), false)")
                               .arg(table, key)));
}

// The contacts' substring indexes are made once the rows are in (as an index is made on a table
// that has rows), not kept up row by row while they are copied.
void copyContacts(Database& file, Database& server) {
    const QStringList substringIndexes = server.dialect().substringIndex(kContactNameIndex) +
                                         server.dialect().substringIndex(kContactNumberIndex);
    QStringList made;
    Rows indexes = server.read(SqlText(QStringLiteral(
        "select indexname from pg_indexes where tablename='telbook' and indexdef like '%gin_trgm_ops%'")));
    while (indexes.next())
        made << indexes.value(0).toString();
    for (const QString& index : std::as_const(made))
        server.execute(SqlText(QStringLiteral("drop index ") + index));
    copyTable(file, server, QStringLiteral("telbook"), QStringLiteral("id"));
    for (const QString& statement : substringIndexes)
        server.execute(SqlText(statement));
}

// A table of a fixture file and its key.
struct KeyedTable {
    QString table;
    QString key;
};
const KeyedTable kContacts{QStringLiteral("telbook"), QStringLiteral("id")};
const KeyedTable kSentLog{QStringLiteral("send"), QStringLiteral("sid")};

void copyIntoCluster(const QString& filePath, const QString& name, const QList<KeyedTable>& tables) {
    Database file(filePath);
    Database server(newClusterDatabase(name));
    // Commits flushed before they return, as a server's are unless told otherwise (the cluster's
    // are not): a vacuum marks rows visible to every transaction, which lets an index-only scan
    // skip the table, only once their commit is flushed.
    server.execute(SqlText(QStringLiteral("SET synchronous_commit = on")));
    {
        Transaction transaction(server);
        for (const KeyedTable& copied : tables) {
            if (copied.table == kContacts.table)
                copyContacts(file, server);
            else
                copyTable(file, server, copied.table, copied.key);
        }
        transaction.commit();
    }
    // What the server's autovacuum and checkpoints would do after such a load is done before the
    // measurements, not while they run.
    server.execute(SqlText(QStringLiteral("vacuum (analyze)")));
    server.execute(SqlText(QStringLiteral("checkpoint")));
}

} // namespace

bool onCluster() {
    return !clusterFolder().isEmpty();
}

bool skippedWithoutCluster(benchmark::State& state, DatabaseEngine engine) {
    if (engine != DatabaseEngine::Postgresql || onCluster())
        return false;
    state.SkipWithError("no PostgreSQL cluster: scripts/bench starts one (PARLUMO_BENCH_POSTGRESQL)");
    return true;
}

DatabaseLocation clusterDatabase(const QString& name) {
    QFile port(QDir(clusterFolder()).filePath(QStringLiteral("port")));
    DatabaseLocation location;
    location.engine = DatabaseEngine::Postgresql;
    location.hosts = {QStringLiteral("127.0.0.1")};
    location.ports = {port.open(QIODevice::ReadOnly) ? port.readAll().trimmed().toInt() : 0};
    location.user = QStringLiteral("parlumo");
    location.name = name;
    return location;
}

DatabaseLocation newClusterDatabase(const QString& name) {
    onMaintenanceDatabase(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    onMaintenanceDatabase(QStringLiteral("CREATE DATABASE %1").arg(name));
    return clusterDatabase(name);
}

void writeClusterFixtures(const QString& recordsFile,
                          const QString& millionContactsFile,
                          const QString& statisticsFile) {
    copyIntoCluster(recordsFile, kClusterRecords, {kContacts, kSentLog});
    copyIntoCluster(millionContactsFile, kClusterMillionContacts, {kContacts});
    copyIntoCluster(statisticsFile,
                    kClusterStatistics,
                    {kSentLog,
                     {QStringLiteral("backsms"), QStringLiteral("bid")},
                     {QStringLiteral("optout"), QStringLiteral("id")},
                     {QStringLiteral("mms_list"), QStringLiteral("id")},
                     {QStringLiteral("vlist"), QStringLiteral("vid")},
                     {QStringLiteral("vlog"), QStringLiteral("id")},
                     {QStringLiteral("Faxlist"), QStringLiteral("fid")},
                     {QStringLiteral("faxlog"), QStringLiteral("id")}});
}

} // namespace parlumo::bench
