#include "database/database.h"

#include "database/logging.h"
#include "database/schema.h"
#include "database/schema_migration.h"
#include "database/sql_dialect.h"
#include "text/one_line.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QThread>
#include <QThreadStorage>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <utility>
#include <vector>

namespace parlumo {

QString sqlReason(const QSqlError& error) {
    return oneLine(error.text());
}

bool isConnectionLost(const QSqlError& error, const QSqlDriver* driver) {
    static const QStringList kLostStates{QStringLiteral("57P01"),
                                         QStringLiteral("57P02"),
                                         QStringLiteral("57P03"),
                                         QStringLiteral("25006")};
    const QString code = error.nativeErrorCode();
    return code.startsWith(QLatin1String("08")) || kLostStates.contains(code) || (driver && !driver->isOpen());
}

namespace {

constexpr int kBusyTimeoutMs = 10000;

QString nextPrefix() {
    static QAtomicInteger<quint64> serial;
    return QStringLiteral("parlumo-db-%1-").arg(serial.fetchAndAddRelaxed(1));
}

// The database holds the user's records: it is created readable by the user alone.
void createPrivateFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

// SQLite's extended codes of a primary key's and a unique index's violation, and PostgreSQL's state.
bool isKeyConflict(const QSqlError& error) {
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("1555") || code == QLatin1String("2067") || code == QLatin1String("23505");
}

QString withStatement(const QSqlError& error, const QString& statement) {
    return sqlReason(error) + QStringLiteral(" [") + statement + QLatin1Char(']');
}

// A statement that may run twice to the effect of once: a read, or a write that a unique key
// keeps from writing a row twice.
bool repeatable(const QString& statement) {
    const QString start = statement.trimmed().left(7).toLower();
    return start.startsWith(QLatin1String("select")) || start.startsWith(QLatin1String("with ")) ||
           statement.contains(QLatin1String("on conflict do nothing"), Qt::CaseInsensitive);
}

// The statement with each "?" outside quotes replaced by its value as a literal of unknown type,
// written as the server's driver writes the values of a prepared statement's EXECUTE (its
// escaping of quotes and backslashes): the server gives the literal the type its place asks for,
// as it does a parameter. NULL for a null value.
QString withValuesWritten(const QSqlDriver& driver, const QString& statement, const QVariantList& values) {
    QString text;
    text.reserve(statement.size());
    QSqlField field(QString(), QMetaType::fromType<QString>());
    qsizetype next = 0;
    QChar quote;
    for (const QChar c : statement) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('?') && next < values.size()) {
            const QVariant& value = values.at(next++);
            const QString written = value.typeId() == QMetaType::QByteArray
                                        ? QString::fromUtf8(value.toByteArray())
                                        : value.toString();
            if (!value.isValid() || value.isNull() || written.isNull()) {
                text += QStringLiteral("NULL");
            } else {
                field.setValue(written);
                text += driver.formatValue(field);
            }
            continue;
        }
        text += c;
    }
    if (next != values.size())
        throw DatabaseError(
            QStringLiteral("%1 values for the placeholders of [%2]").arg(values.size()).arg(statement));
    return text;
}

} // namespace

// The names of the connections open on the database, one per thread (and reader), and those
// inside a transaction.
struct Database::Connections {
    std::mutex mutex;
    QSet<QString> names;
    struct TransactionState {
        bool keepWorkBeforeError = false;
        bool lost = false; // the connection was lost in it
    };
    QHash<QString, TransactionState> inTransaction; // by connection name
    // Connection name: the generation of the database it was opened in.
    QHash<QString, quint64> generationOf;
    // The connections whose session ends a statement after kScreenReadTimeoutSeconds.
    QSet<QString> boundedReads;
    // Why the server counts as away.
    QString awayReason;

    // Closes and forgets one; called on the connection's own thread.
    void release(const QString& name) {
        std::lock_guard lock(mutex);
        if (!names.remove(name))
            return;
        inTransaction.remove(name);
        generationOf.remove(name);
        boundedReads.remove(name);
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
};

namespace {

// The connections a thread opened, released when the thread ends (a worker when the program's
// workers stop), unless their database went first.
class ThreadConnections {
public:
    ThreadConnections() = default;
    ThreadConnections(const ThreadConnections&) = delete;
    ThreadConnections& operator=(const ThreadConnections&) = delete;
    ~ThreadConnections() {
        for (const std::function<void()>& release : releases_)
            release();
    }
    void hold(std::function<void()> release) { releases_.push_back(std::move(release)); }

private:
    std::vector<std::function<void()>> releases_;
};

// Qt destroys a thread's storage before the thread counts as finished, so a wait for the thread
// returns with its connections released (a C++ thread_local would go later).
QThreadStorage<ThreadConnections*> threadConnections;

} // namespace

Database::Database(QString filePath) : Database(DatabaseLocation::file(filePath)) {}

Database::Database(DatabaseLocation location)
    : location_(std::move(location)), dialect_(dialectOf(location_.engine)), namePrefix_(nextPrefix()),
      connections_(std::make_shared<Connections>()) {}

// Connections of threads still running are removed from here: dropping the driver closes the file.
Database::~Database() {
    std::lock_guard lock(connections_->mutex);
    for (const QString& name : std::as_const(connections_->names))
        QSqlDatabase::removeDatabase(name);
    connections_->names.clear();
}

// Thread ids are reused once a thread ends; this serial is unique to each thread of the process.
QString Database::connectionName(const QString& reader) const {
    static QAtomicInteger<quint64> threads;
    thread_local const quint64 threadSerial = threads.fetchAndAddRelaxed(1);
    const QString name = namePrefix_ + QString::number(threadSerial);
    return reader.isEmpty() ? name : name + QLatin1Char('-') + reader;
}

namespace {

// A statement the window's thread runs itself holds the window up for its whole exchange. Every
// statement, transaction and layout change asks for its thread's connection first.
void noteIfOnWindowThread(const QString& connection) {
    if (!stallLog().isDebugEnabled())
        return;
    const QCoreApplication* application = QCoreApplication::instance();
    if (application && QThread::currentThread() == application->thread())
        qCDebug(stallLog, "the database used on the window's thread (connection %s)", qUtf8Printable(connection));
}

} // namespace

QSqlDatabase Database::connection(const QString& reader) {
    return connectionFor(reader, false);
}

QSqlDatabase Database::connectionFor(const QString& reader, bool evenWhenAway) {
    if (!evenWhenAway)
        failWhenAway();
    const QString name = connectionName(reader);
    noteIfOnWindowThread(name);
    QSqlDatabase db;
    {
        std::lock_guard lock(connections_->mutex);
        const quint64 generation = generation_;
        if (!connections_->names.contains(name)) {
            connections_->generationOf.insert(name, generation);
            db = addConnection(name);
            connections_->names.insert(name);
            if (!threadConnections.hasLocalData())
                threadConnections.setLocalData(new ThreadConnections);
            threadConnections.localData()->hold([held = std::weak_ptr<Connections>(connections_), name] {
                if (const auto connections = held.lock())
                    connections->release(name);
            });
        } else {
            db = QSqlDatabase::database(name, false);
            // Opened before the server was lost, it may still wait on the dead line; or libpq found
            // it lost. Inside a transaction it is not opened anew, or the transaction's next
            // statements would run outside it; any other statement goes on a new connection.
            const auto transaction = connections_->inTransaction.find(name);
            if (connections_->generationOf.value(name) != generation) {
                if (transaction != connections_->inTransaction.end()) {
                    transaction->lost = true;
                    throw DatabaseError(
                        QStringLiteral("无法打开数据库 %1: %2").arg(location_.describe(), connections_->awayReason),
                        DatabaseError::Kind::ConnectionLost);
                }
                db.close();
                connections_->generationOf.insert(name, generation);
            } else if (!db.isOpen() && transaction != connections_->inTransaction.end()) {
                transaction->lost = true;
                throw DatabaseError(QStringLiteral("与数据库服务器的连接已断开: %1").arg(location_.describe()),
                                    DatabaseError::Kind::ConnectionLost);
            }
        }
    }
    if (!db.isOpen())
        open(db);
    return db;
}

void Database::failWhenAway() const {
    if (reachable_)
        return;
    std::lock_guard lock(connections_->mutex);
    throw DatabaseError(
        QStringLiteral("无法打开数据库 %1: %2").arg(location_.describe(), connections_->awayReason));
}

void Database::markUnreachable(const QString& reason) {
    std::lock_guard lock(connections_->mutex);
    connections_->awayReason = QStringLiteral("与服务器的连接已中断（%1）").arg(reason);
    ++generation_;
    reachable_ = false;
}

void Database::markReachable() {
    reachable_ = true;
}

// A connection that the server ended (its backend terminated) fails its next statement although
// the server is there: a new connection asks once more.
void Database::probe() {
    for (int attempt = 1;; ++attempt) {
        QSqlDatabase db = connectionFor({}, true);
        const QSqlError error = [&db] {
            QSqlQuery query(db);
            return query.exec(QStringLiteral("SELECT 1")) ? QSqlError() : query.lastError();
        }();
        if (!error.isValid())
            return;
        db.close();
        if (attempt == 2)
            throw DatabaseError(sqlReason(error));
    }
}

// A screen's read is ended by the server after kScreenReadTimeoutSeconds; every other statement
// (the send job's writes, an import) runs as long as it takes. The limit is the session's, set
// only when a statement wants the other one than the connection's last, so a thread that only
// reads, or only writes, sets it once at most. Inside a transaction it stays as it is (see
// enterTransaction).
void Database::limitStatements(const QSqlDatabase& db, const QString& reader, bool screenRead) {
    const QString name = connectionName(reader);
    {
        std::lock_guard lock(connections_->mutex);
        if (connections_->inTransaction.contains(name) ||
            connections_->boundedReads.contains(name) == screenRead)
            return;
        if (screenRead)
            connections_->boundedReads.insert(name);
        else
            connections_->boundedReads.remove(name);
    }
    QSqlQuery(db).exec(
        QStringLiteral("SET statement_timeout = %1").arg(screenRead ? kScreenReadTimeoutSeconds * 1000 : 0));
}

QSqlDatabase Database::addConnection(const QString& name) {
    if (location_.onServer()) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(location_.hosts.join(QLatin1Char(',')));
        db.setDatabaseName(location_.name);
        db.setUserName(location_.user);
        if (!location_.password.isEmpty())
            db.setPassword(location_.password);
        db.setConnectOptions(location_.connectOptions());
        return db;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(location_.filePath);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    return db;
}

void Database::open(QSqlDatabase& db) {
    if (!location_.onServer() && !QFile::exists(location_.filePath))
        createPrivateFile(location_.filePath);
    {
        // A new session has no statement limit.
        std::lock_guard lock(connections_->mutex);
        connections_->boundedReads.remove(db.connectionName());
    }
    if (!db.open())
        throw DatabaseError(QStringLiteral("无法打开数据库 %1: %2")
                                .arg(location_.describe(), sqlReason(db.lastError())));
    // The file's settings come after the layout, since they write to it: a refused file stays as
    // it was. The server's session settings (its time zone) come first: a new layout's defaults
    // need none, but nothing is lost by it.
    if (location_.onServer())
        for (const QString& setting : dialect_.connectionSetup())
            QSqlQuery(db).exec(setting);
    {
        std::lock_guard lock(schemaMutex_);
        if (!layoutReady_) {
            try {
                migrateLayout(db, location_.filePath, dialect_);
            } catch (const DatabaseError&) {
                // Closed, so that no statement reaches a file of another layout.
                db.close();
                throw;
            }
            layoutReady_ = true;
        }
    }
    if (!location_.onServer())
        for (const QString& setting : dialect_.connectionSetup())
            QSqlQuery(db).exec(setting);
}

namespace {

QSqlQuery prepared(const QSqlDatabase& connection, const QString& text) {
    QSqlQuery query(connection);
    query.setForwardOnly(true);
    if (!query.prepare(text))
        throw DatabaseError(withStatement(query.lastError(), text));
    return query;
}

} // namespace

// A lost connection without the server's word (no SQLSTATE) may have been cut off after the server
// committed the statement: a write of its own is then of unknown outcome. Inside a transaction
// nothing was committed yet.
DatabaseError Database::statementError(const QSqlQuery& failed, const QString& statement, const QString& reader) {
    const QSqlError error = failed.lastError();
    const QString reason = withStatement(error, statement);
    if (isKeyConflict(error))
        return DatabaseError(reason, DatabaseError::Kind::KeyConflict);
    if (!isConnectionLost(error, failed.driver()))
        return DatabaseError(reason);
    bool inTransaction = false;
    {
        std::lock_guard lock(connections_->mutex);
        inTransaction = connections_->inTransaction.contains(connectionName(reader));
    }
    if (error.nativeErrorCode().isEmpty() && !inTransaction && !repeatable(statement))
        return DatabaseError(QStringLiteral("与数据库服务器的连接在写入时中断，不能确定是否已写入: ") + reason,
                             DatabaseError::Kind::OutcomeUnknown);
    return DatabaseError(reason, DatabaseError::Kind::ConnectionLost);
}

// After a lost connection the next statement opens a new one. Inside a transaction the connection
// is only marked: the transaction's end closes it, and no statement of the transaction runs on a
// new connection outside it. True when the failed statement may run again.
bool Database::dropLostConnection(const DatabaseError& error, const QString& reader) {
    const QString name = connectionName(reader);
    {
        std::lock_guard lock(connections_->mutex);
        const auto transaction = connections_->inTransaction.find(name);
        if (transaction != connections_->inTransaction.end()) {
            transaction->lost = true;
            return false;
        }
    }
    qCInfo(databaseLog).noquote() << "the connection to" << location_.describe() << "was lost:" << error.reason();
    QSqlDatabase::database(name, false).close();
    return !error.outcomeUnknown();
}


QSqlQuery Database::prepareOn(const QString& reader, const QString& text) {
    const QSqlDatabase db = connection(reader);
    if (location_.onServer())
        limitStatements(db, reader, false);
    return prepared(db, dialect_.adapted(text));
}

// On the server a failed statement ends the transaction's work; a transaction that keeps the work
// before an error puts each statement behind a savepoint, as the file keeps what ran before.
QSqlQuery Database::executeFor(const SqlText& statement, const QString& reader, bool screenRead) {
    bool behindSavepoint = false;
    if (location_.onServer() && reader.isEmpty()) {
        std::lock_guard lock(connections_->mutex);
        behindSavepoint = connections_->inTransaction.value(connectionName()).keepWorkBeforeError;
    }
    if (!behindSavepoint)
        return executeOnce(statement, reader, screenRead);
    QSqlDatabase db = connection();
    QSqlQuery(db).exec(QStringLiteral("SAVEPOINT parlumo_statement"));
    try {
        QSqlQuery query = executeOnce(statement, reader, screenRead);
        QSqlQuery(db).exec(QStringLiteral("RELEASE SAVEPOINT parlumo_statement"));
        return query;
    } catch (const DatabaseError& error) {
        if (!error.connectionLost())
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK TO SAVEPOINT parlumo_statement"));
        throw;
    }
}

QSqlQuery Database::executeOnce(const SqlText& statement, const QString& reader, bool screenRead) {
    if (!location_.onServer()) {
        QSqlQuery query = prepareOn(reader, statement.text());
        run(query, statement.values());
        return query;
    }
    for (bool retried = false;; retried = true) {
        try {
            // On the server a statement runs in one exchange, its values written in: the driver
            // would prepare it, execute it and let it go, three round trips to run it once.
            const QSqlDatabase db = connection(reader);
            limitStatements(db, reader, screenRead);
            QSqlQuery query(db);
            query.setForwardOnly(true);
            // The engine's spelling is the statement's, never its values'.
            const QString adapted = dialect_.adapted(statement.text());
            const QString text = statement.values().isEmpty()
                                     ? adapted
                                     : withValuesWritten(*db.driver(), adapted, statement.values());
            // The reason names the statement, not its values (a batch's numbers, say).
            if (!query.exec(text))
                throw statementError(query, adapted, reader);
            return query;
        } catch (const DatabaseError& error) {
            if (retried || !error.connectionLost() || !dropLostConnection(error, reader))
                throw;
        }
    }
}

QSqlQuery Database::prepare(const QString& text) {
    return prepareOn({}, text);
}

// Bytes bound for a text column are its UTF-8 text; the server's driver would send them as bytea.
QVariant Database::bound(const QVariant& value) const {
    if (location_.onServer() && value.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(value.toByteArray());
    return value;
}

void Database::run(QSqlQuery& prepared, const QVariantList& values) {
    for (qsizetype i = 0; i < values.size(); ++i)
        prepared.bindValue(static_cast<int>(i), bound(values[i]));
    runBound(prepared);
}

void Database::run(QSqlQuery& prepared, const QStringList& names, const QVariantList& values) {
    for (qsizetype i = 0; i < values.size(); ++i)
        prepared.bindValue(names[i], bound(values[i]));
    runBound(prepared);
}

void Database::runBound(QSqlQuery& prepared) {
    failWhenAway();
    if (prepared.exec())
        return;
    const DatabaseError error = statementError(prepared, prepared.lastQuery(), {});
    if (error.connectionLost())
        dropLostConnection(error, {});
    throw error;
}

qint64 Database::insert(const SqlText& statement) {
    return insertedKey(execute(statement));
}

qint64 Database::insertedKey(const QSqlQuery& insert) {
    if (dialect_.lastInsertKey().isEmpty())
        return insert.lastInsertId().toLongLong();
    QSqlQuery key(connection());
    if (!key.exec(dialect_.lastInsertKey()) || !key.next())
        throw statementError(key, dialect_.lastInsertKey(), {});
    return key.value(0).toLongLong();
}

void Database::enterTransaction(bool keepWorkBeforeError) {
    const QString name = connectionName();
    bool bounded = false;
    {
        std::lock_guard lock(connections_->mutex);
        connections_->inTransaction.insert(name, {keepWorkBeforeError, false});
        bounded = connections_->boundedReads.contains(name);
    }
    // A transaction (an import, a copy) runs as long as its statements take, whatever the
    // connection's last read; the setting ends with the transaction.
    if (bounded)
        QSqlQuery(QSqlDatabase::database(name, false))
            .exec(QStringLiteral("SET LOCAL statement_timeout = 0"));
}

bool Database::leaveTransaction() {
    const QString name = connectionName();
    {
        std::lock_guard lock(connections_->mutex);
        if (!connections_->inTransaction.take(name).lost)
            return false;
    }
    close();
    return true;
}

void Database::createIfMissing() {
    if (location_.onServer() || QFile::exists(location_.filePath))
        return;
    connection();
    close();
}

void Database::verify() {
    const auto unusable = [this](const QString& reason) {
        return DatabaseError(QStringLiteral("数据库 %1 无法使用: %2").arg(location_.describe(), reason));
    };
    QSqlDatabase db;
    try {
        db = connection();
    } catch (const DatabaseError& error) {
        throw unusable(error.reason());
    }
    if (!location_.onServer()) {
        QSqlQuery check(db);
        if (!check.exec(QStringLiteral("PRAGMA quick_check")) || !check.next())
            throw unusable(sqlReason(check.lastError()));
        if (check.value(0).toString() != QLatin1String("ok"))
            throw unusable(check.value(0).toString());
    }
    int version = 0;
    try {
        version = layoutVersion(db, dialect_);
    } catch (const DatabaseError& error) {
        throw unusable(error.reason());
    }
    if (version != kLayoutVersion)
        throw unusable(QStringLiteral("结构版本为 %1，应为 %2").arg(version).arg(kLayoutVersion));
}

void Database::close() {
    const QString name = connectionName();
    std::lock_guard lock(connections_->mutex);
    if (connections_->names.contains(name))
        QSqlDatabase::database(name, false).close();
}

void Database::releaseThreadConnection(const QString& reader) {
    connections_->release(connectionName(reader));
}

} // namespace parlumo
