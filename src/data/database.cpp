#include "data/database.h"

#include "data/schema.h"
#include "data/schema_migration.h"
#include "data/sql_dialect.h"

#include <QAtomicInteger>
#include <QFile>
#include <QSet>
#include <QSqlError>
#include <QThreadStorage>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <utility>
#include <vector>

namespace parlumo {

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

QString describe(const QSqlError& error, const QString& statement) {
    return error.text() + QStringLiteral(" [") + statement + QLatin1Char(']');
}

} // namespace

// The names of the connections open on the file, one per thread (and reader).
struct Database::Connections {
    std::mutex mutex;
    QSet<QString> names;

    // Closes and forgets one; called on the connection's own thread.
    void release(const QString& name) {
        std::lock_guard lock(mutex);
        if (!names.remove(name))
            return;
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

Database::Database(QString filePath)
    : filePath_(std::move(filePath)), namePrefix_(nextPrefix()),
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
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(filePath_);
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
            connections_->names.insert(name);
            if (!threadConnections.hasLocalData())
                threadConnections.setLocalData(new ThreadConnections);
            threadConnections.localData()->hold([held = std::weak_ptr<Connections>(connections_), name] {
                if (const auto connections = held.lock())
                    connections->release(name);
            });
        } else {
            db = QSqlDatabase::database(name, false);
        }
    }
    if (!db.isOpen())
        open(db);
    return db;
}

void Database::open(QSqlDatabase& db) {
    if (!QFile::exists(filePath_))
        createPrivateFile(filePath_);
    if (!db.open())
        throw DatabaseError(QStringLiteral("无法打开数据库 %1: %2").arg(filePath_, db.lastError().text()));
    {
        // Before the connection's settings, which write to the file: a refused file stays as it was.
        std::lock_guard lock(schemaMutex_);
        if (!layoutReady_) {
            try {
                migrateLayout(db, filePath_, sqliteDialect());
            } catch (const DatabaseError&) {
                // Closed, so that no statement reaches a file of another layout.
                db.close();
                throw;
            }
            layoutReady_ = true;
        }
    }
    for (const QString& setting : sqliteDialect().connectionSetup())
        QSqlQuery(db).exec(setting);
}

namespace {

QSqlQuery prepared(const QSqlDatabase& connection, const QString& text) {
    QSqlQuery query(connection);
    query.setForwardOnly(true);
    if (!query.prepare(text))
        throw DatabaseError(describe(query.lastError(), text));
    return query;
}

} // namespace

QSqlQuery Database::execute(const SqlText& statement, const QString& reader) {
    QSqlQuery query = prepared(connection(reader), statement.text());
    run(query, statement.values());
    return query;
}

QSqlQuery Database::prepare(const QString& text) {
    return prepared(connection(), text);
}

void Database::run(QSqlQuery& prepared, const QVariantList& values) {
    for (qsizetype i = 0; i < values.size(); ++i)
        prepared.bindValue(static_cast<int>(i), values[i]);
    runBound(prepared);
}

void Database::run(QSqlQuery& prepared, const QStringList& names, const QVariantList& values) {
    for (qsizetype i = 0; i < values.size(); ++i)
        prepared.bindValue(names[i], values[i]);
    runBound(prepared);
}

void Database::runBound(QSqlQuery& prepared) {
    if (!prepared.exec())
        throw DatabaseError(describe(prepared.lastError(), prepared.lastQuery()));
}

qint64 Database::insert(const SqlText& statement) {
    return execute(statement).lastInsertId().toLongLong();
}

void Database::createIfMissing() {
    if (QFile::exists(filePath_))
        return;
    connection();
    close();
}

void Database::verify() {
    const auto unusable = [this](const QString& reason) {
        return DatabaseError(QStringLiteral("数据库 %1 无法使用: %2").arg(filePath_, reason));
    };
    QSqlDatabase db;
    try {
        db = connection();
    } catch (const DatabaseError& error) {
        throw unusable(error.reason());
    }
    QSqlQuery check(db);
    if (!check.exec(QStringLiteral("PRAGMA quick_check")) || !check.next())
        throw unusable(check.lastError().text());
    if (check.value(0).toString() != QLatin1String("ok"))
        throw unusable(check.value(0).toString());
    const int version = layoutVersion(db, sqliteDialect());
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
