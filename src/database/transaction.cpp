#include "database/transaction.h"

#include "database/database.h"
#include "database/sql_dialect.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace parlumo {

namespace {

// The statements that begin a transaction of `lock`; none for the driver's own BEGIN.
QStringList beginning(const SqlDialect& dialect, Transaction::Lock lock) {
    switch (lock) {
    case Transaction::Lock::AtOnce:
        return dialect.beginNumbering();
    case Transaction::Lock::Claim:
        return dialect.beginClaiming();
    case Transaction::Lock::AtFirstWrite:
        break;
    }
    return {};
}

// Begins the transaction, taking the engine's lock at once when `lockAtOnce` holds those
// statements; the error when it cannot, with nothing left begun.
QSqlError begin(QSqlDatabase& connection, const QStringList& lockAtOnce) {
    if (lockAtOnce.isEmpty())
        return connection.transaction() ? QSqlError() : connection.lastError();
    QSqlQuery statement(connection);
    for (const QString& text : lockAtOnce)
        if (!statement.exec(text)) {
            const QSqlError error = statement.lastError();
            if (text != lockAtOnce.first())
                connection.rollback();
            return error;
        }
    return {};
}

} // namespace

// A BEGIN on a connection that was lost while it waited did nothing: it is run once more on a new
// connection.
Transaction::Transaction(Database& database, WorkBeforeError before, Lock lock)
    : database_(database), connection_(database.connection()) {
    const QStringList lockAtOnce = beginning(database.dialect(), lock);
    QSqlError error = begin(connection_, lockAtOnce);
    if (error.isValid() && isConnectionLost(error, connection_.driver())) {
        database_.close();
        connection_ = database_.connection();
        error = begin(connection_, lockAtOnce);
    }
    if (error.isValid())
        throw DatabaseError(QStringLiteral("无法开始事务: %1").arg(sqlReason(error)),
                            isConnectionLost(error, connection_.driver()) ? DatabaseError::Kind::ConnectionLost
                                                                          : DatabaseError::Kind::Other);
    database_.enterTransaction(before == WorkBeforeError::Kept);
}

Transaction::~Transaction() {
    if (!pending_)
        return;
    connection_.rollback();
    database_.leaveTransaction();
}

// A connection lost before the commit took the transaction's work with it; one lost during the
// commit leaves nobody knowing whether the server committed.
void Transaction::commit() {
    pending_ = false;
    if (database_.leaveTransaction() || !connection_.isOpen()) {
        database_.close();
        throw DatabaseError(QStringLiteral("无法提交事务: 与数据库服务器的连接已断开，事务未提交"),
                            DatabaseError::Kind::ConnectionLost);
    }
    if (!connection_.commit()) {
        const QSqlError error = connection_.lastError();
        const QString reason = sqlReason(error);
        if (isConnectionLost(error, connection_.driver())) {
            database_.close();
            throw DatabaseError(
                QStringLiteral("无法提交事务: 与数据库服务器的连接在提交时中断，不能确定事务是否已提交: %1").arg(reason),
                DatabaseError::Kind::OutcomeUnknown);
        }
        connection_.rollback();
        throw DatabaseError(QStringLiteral("无法提交事务: %1").arg(reason));
    }
}

void commitWorkBeforeError(Database& database, const std::function<void()>& work) {
    Transaction transaction(database, Transaction::WorkBeforeError::Kept);
    try {
        work();
    } catch (const DatabaseError&) {
        transaction.commit();
        throw;
    }
    transaction.commit();
}

void againAfterLostConnection(const std::function<void()>& work) {
    try {
        work();
    } catch (const DatabaseError& error) {
        if (!error.connectionLost() || error.outcomeUnknown())
            throw;
        work();
    }
}

} // namespace parlumo
