#include "data/database.h"

#include "data/logging.h"
#include "data/schema.h"
#include "data/schema_migration.h"
#include "data/sql_dialect.h"
#include "text/one_line.h"

#include <QAtomicInteger>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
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

    // Closes and forgets one; called on the connection's own thread.
    void release(const QString& name) {
        std::lock_guard lock(mutex);
        if (!names.remove(name))
            return;
        inTransaction.remove(name);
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

QSqlDatabase Database::connection(const QString& reader) {
    const QString name = connectionName(reader);
    QSqlDatabase db;
    {
        std::lock_guard lock(connections_->mutex);
        if (!connections_->names.contains(name)) {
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
            // libpq found the connection lost: inside a transaction it is not opened anew, or the
            // transaction's next statements would run outside it.
            const auto transaction = connections_->inTransaction.find(name);
            if (!db.isOpen() && transaction != connections_->inTransaction.end()) {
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
    qCInfo(dataLog).noquote() << "the connection to" << location_.describe() << "was lost:" << error.reason();
    QSqlDatabase::database(name, false).close();
    return !error.outcomeUnknown();
}

QSqlQuery Database::prepareOn(const QString& reader, const QString& text) {
    return prepared(connection(reader), dialect_.adapted(text));
}

// On the server a failed statement ends the transaction's work; a transaction that keeps the work
// before an error puts each statement behind a savepoint, as the file keeps what ran before.
QSqlQuery Database::execute(const SqlText& statement, const QString& reader) {
    bool behindSavepoint = false;
    if (location_.onServer() && reader.isEmpty()) {
        std::lock_guard lock(connections_->mutex);
        behindSavepoint = connections_->inTransaction.value(connectionName()).keepWorkBeforeError;
    }
    if (!behindSavepoint)
        return executeOnce(statement, reader);
    QSqlDatabase db = connection();
    QSqlQuery(db).exec(QStringLiteral("SAVEPOINT parlumo_statement"));
    try {
        QSqlQuery query = executeOnce(statement, reader);
        QSqlQuery(db).exec(QStringLiteral("RELEASE SAVEPOINT parlumo_statement"));
        return query;
    } catch (const DatabaseError& error) {
        if (!error.connectionLost())
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK TO SAVEPOINT parlumo_statement"));
        throw;
    }
}

QSqlQuery Database::executeOnce(const SqlText& statement, const QString& reader) {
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
    std::lock_guard lock(connections_->mutex);
    connections_->inTransaction.insert(connectionName(), {keepWorkBeforeError, false});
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
