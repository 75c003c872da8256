/*
 * Gives database tests a place to run: a local file by default, or a PostgreSQL cluster whose
 * folder PARLUMO_TEST_POSTGRESQL names, reached over loopback on the port held in that folder's
 * "port" file. Each statement on a maintenance database opens, uses and removes a connection of
 * its own. newClusterDatabase records each name it creates under a mutex, so that
 * dropClusterDatabases can drop them after the tests. OwnCluster drives the same script on a
 * cluster in its own temporary folder.
 */
#include "tests/support/test_database.h"

#include "database/database.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <optional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace parlumo::test {

namespace {

QString clusterFolder() {
    return qEnvironmentVariable("PARLUMO_TEST_POSTGRESQL");
}

// Gives 0 when the file cannot be opened or holds no number; trimmed() drops the line break after
// the number.
int clusterPort() {
    QFile port(clusterFolder() + QStringLiteral("/port"));
    return port.open(QIODevice::ReadOnly) ? port.readAll().trimmed().toInt() : 0;
}

QMutex madeMutex;
QStringList made;

// The ASSERT macros end this helper on a timeout of 60 s or a nonzero exit, and the script's
// standard error is shown.
void runClusterScript(const char* action) {
    const QString script = QStringLiteral(PARLUMO_SOURCE_DIR "/scripts/postgresql-cluster");
    QProcess process;
    process.start(script, {QString::fromLatin1(action), clusterFolder()});
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

} // namespace

bool onPostgresql() {
    return !clusterFolder().isEmpty();
}

DatabaseLocation loopbackDatabase(int port, const QString& name) {
    DatabaseLocation location;
    location.engine = DatabaseEngine::Postgresql;
    location.hosts = {QStringLiteral("127.0.0.1")};
    location.ports = {port};
    location.user = QStringLiteral("parlumo");
    location.name = name;
    return location;
}

DatabaseLocation clusterDatabase(const QString& name) {
    return loopbackDatabase(clusterPort(), name);
}

namespace {

// The statement's first value (invalid when it selects none); nothing when it fails.
std::optional<QVariant> runOn(const DatabaseLocation& maintenance, const QString& statement) {
    // Each call takes a new connection name, such as test-cluster-0 and then test-cluster-1, so
    // calls made at once from several threads never share a Qt connection.
    static QAtomicInteger<quint64> serial;
    const QString connection = QStringLiteral("test-cluster-%1").arg(serial.fetchAndAddRelaxed(1));
    std::optional<QVariant> done;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(maintenance.hosts.first());
        db.setPort(maintenance.ports.first());
        db.setUserName(maintenance.user);
        db.setDatabaseName(maintenance.name);
        // A failed open or query adds a non-fatal test failure and leaves done empty; a statement
        // that runs but yields no row gives an invalid QVariant instead.
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(statement))
                done = query.next() ? query.value(0) : QVariant();
            else
                ADD_FAILURE() << statement.toStdString() << ": " << query.lastError().text().toStdString();
        } else {
            ADD_FAILURE() << "the test cluster: " << db.lastError().text().toStdString();
        }
        db.close();
    }
    // The scope above has ended db, so no handle to the connection is left when Qt removes it.
    QSqlDatabase::removeDatabase(connection);
    return done;
}

} // namespace

bool onCluster(const QString& statement) {
    return runOn(clusterDatabase(QStringLiteral("postgres")), statement).has_value();
}

DatabaseLocation newClusterDatabase() {
    // Names carry the process id and a counter, such as test_4242_0 and then test_4242_1, so test
    // programs that share one cluster never pick the same name.
    static QAtomicInteger<quint64> serial;
    const QString name = QStringLiteral("test_%1_%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(serial.fetchAndAddRelaxed(1));
    onCluster(QStringLiteral("CREATE DATABASE %1").arg(name));
    {
        QMutexLocker lock(&madeMutex);
        // The name is recorded even when CREATE failed; the drop uses IF EXISTS, so such a name is
        // dropped without error.
        made << name;
    }
    return clusterDatabase(name);
}

void dropClusterDatabases() {
    QMutexLocker lock(&madeMutex);
    for (const QString& name : std::as_const(made))
        onCluster(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    made.clear();
}

void refuseWrites(Database& database,
                  const QString& event,
                  const QString& table,
                  const QString& condition,
                  const QString& reason) {
    // For table messages and event insert this gives refuse_messages_insert; allowWrites derives
    // the same name, so both calls need the same event and table.
    const QString name = QStringLiteral("refuse_%1_%2").arg(table, event);
    // The file engine takes SQLite's trigger form, with RAISE(ABORT) and the condition as a WHEN
    // clause; an empty condition leaves out WHEN, so every row is refused.
    if (!database.location().onServer()) {
        database.execute(SqlText(
            QStringLiteral("create trigger %1 before %2 on %3 %4 begin select raise(abort, '%5'); end")
                .arg(name,
                     event,
                     table,
                     condition.isEmpty() ? QString() : QStringLiteral("when ") + condition,
                     reason)));
        return;
    }
    // An empty condition becomes true; the function returns old for DELETE, where new is null, and
    // new otherwise, so the rows that the condition spares are written unchanged.
    database.execute(
        SqlText(QStringLiteral("create function %1() returns trigger language plpgsql as $$ begin "
                               "if %2 then raise exception '%3'; end if; "
                               "if TG_OP = 'DELETE' then return old; end if; return new; end $$")
                    .arg(name, condition.isEmpty() ? QStringLiteral("true") : condition, reason)));
    database.execute(
        SqlText(QStringLiteral("create trigger %1 before %2 on %3 for each row execute function %1()")
                    .arg(name, event, table)));
}

void allowWrites(Database& database, const QString& event, const QString& table) {
    const QString name = QStringLiteral("refuse_%1_%2").arg(table, event);
    if (!database.location().onServer()) {
        database.execute(SqlText(QStringLiteral("drop trigger %1").arg(name)));
        return;
    }
    // The trigger goes first, because PostgreSQL refuses to drop a function that a trigger still
    // depends on.
    database.execute(SqlText(QStringLiteral("drop trigger %1 on %2").arg(name, table)));
    database.execute(SqlText(QStringLiteral("drop function %1()").arg(name)));
}

// Binding to port 0 lets the kernel choose a free loopback port, which getsockname reads back;
// after the socket closes, nothing listens there.
int closedLoopbackPort() {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(socket, reinterpret_cast<sockaddr*>(&address), size);
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(socket);
    return ntohs(address.sin_port);
}

OwnCluster::OwnCluster() {
    // The script runs the server as "nobody" when the tests run as root: it must reach the folder.
    QFile::setPermissions(parent_.path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                              QFile::ExeOther);
}

// The destructor body runs before parent_ is destroyed, so the server stops before its temporary
// folder is removed.
OwnCluster::~OwnCluster() {
    script({QStringLiteral("stop"), folder()});
}

void OwnCluster::start() {
    script({QStringLiteral("start"), folder()});
}

void OwnCluster::startStandbyOf(const OwnCluster& primary) {
    script({QStringLiteral("standby"), primary.folder(), folder()});
}

void OwnCluster::crash() {
    script({QStringLiteral("stop-server"), folder(), QStringLiteral("immediate")});
}

void OwnCluster::promote() {
    script({QStringLiteral("promote"), folder()});
}

void OwnCluster::useTls(const QString& certificate, const QString& key) {
    script({QStringLiteral("ssl"), folder(), certificate, key});
}

int OwnCluster::port() const {
    QFile port(folder() + QStringLiteral("/port"));
    return port.open(QIODevice::ReadOnly) ? port.readAll().trimmed().toInt() : 0;
}

DatabaseLocation OwnCluster::database(const QString& name) const {
    return loopbackDatabase(port(), name);
}

// value_or turns both a failed statement and an empty result into an invalid QVariant; runOn has
// already reported the failure.
QVariant OwnCluster::value(const QString& statement) const {
    return runOn(database(QStringLiteral("postgres")), statement).value_or(QVariant());
}

bool OwnCluster::script(const QStringList& arguments) const {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(PARLUMO_SOURCE_DIR "/scripts/postgresql-cluster"), arguments);
    // A timeout, a crash or a nonzero exit code each count as failure.
    const bool done = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
                      process.exitCode() == 0;
    if (!done)
        ADD_FAILURE() << "postgresql-cluster " << arguments.join(' ').toStdString() << ": "
                      << process.readAll().toStdString();
    return done;
}

void stopCluster() {
    runClusterScript("stop-server");
}

void startCluster() {
    runClusterScript("start-server");
}

} // namespace parlumo::test
