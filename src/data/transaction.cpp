/*
 * Wraps a transaction in an object: construction begins it, commit() ends it, and destruction
 * rolls back whatever was not committed. The Database is told each time a transaction is entered
 * and left.
 */
#include "data/transaction.h"

#include "data/database.h"

#include <QSqlError>
#include <QSqlQuery>

namespace parlumo {

Transaction::Transaction(Database& database, WorkBeforeError before, Lock lock)
    : database_(database), connection_(database.connection()) {
    // On the SQLite file, BEGIN IMMEDIATE takes the write lock at once, so a conflict with another
    // writer fails here and not at a later write.
    if (lock == Lock::AtOnce && !database.location().onServer()) {
        QSqlQuery begin(connection_);
        if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
            throw DatabaseError(QStringLiteral("无法开始事务: %1").arg(sqlReason(begin.lastError())));
    } else if (!connection_.transaction()) {
        throw DatabaseError(QStringLiteral("无法开始事务: %1").arg(sqlReason(connection_.lastError())));
    }
    database_.enterTransaction(before == WorkBeforeError::Kept);
}

Transaction::~Transaction() {
    if (!pending_)
        return;
    connection_.rollback();
    database_.leaveTransaction();
}

void Transaction::commit() {
    // pending_ is cleared and the Database told first, so the destructor never rolls back again
    // after a failed commit; the rollback below does that instead.
    pending_ = false;
    database_.leaveTransaction();
    if (!connection_.commit()) {
        const QString reason = sqlReason(connection_.lastError());
        connection_.rollback();
        throw DatabaseError(QStringLiteral("无法提交事务: %1").arg(reason));
    }
}

void commitWorkBeforeError(Database& database, const std::function<void()>& work) {
    Transaction transaction(database, Transaction::WorkBeforeError::Kept);
    try {
        // Work that throws DatabaseError still commits what it did before the error, which then
        // goes on to the caller. Any other exception leaves the destructor to roll everything
        // back.
        work();
    } catch (const DatabaseError&) {
        transaction.commit();
        throw;
    }
    transaction.commit();
}

} // namespace parlumo
