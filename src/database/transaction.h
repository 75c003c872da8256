#pragma once

#include <QSqlDatabase>
#include <functional>

namespace parlumo {

class Database;

// One transaction on the calling thread's connection: begun when constructed, rolled back when
// destroyed without commit(), so a failure midway leaves the tables as they were.
class Transaction {
public:
    // Whether a failed statement leaves the work before it in the transaction (as the file does)
    // or, on a server, undoes the whole transaction.
    enum class WorkBeforeError { Undone, Kept };

    // When other writers are locked out: at the first write (the file; a server locks rows), at
    // once, for a transaction that reads the largest key and writes the next one, or for a claim
    // of queued rows: at once on the file, row by row on a server, where claimers pass over each
    // other's rows (SqlDialect::claimedRows()).
    enum class Lock { AtFirstWrite, AtOnce, Claim };

    // Raises DatabaseError when the transaction cannot begin.
    explicit Transaction(Database& database,
                         WorkBeforeError before = WorkBeforeError::Undone,
                         Lock lock = Lock::AtFirstWrite);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Raises DatabaseError when the changes cannot be committed; they are rolled back then. When
    // the server's connection was lost before the commit the error says so (connectionLost(), the
    // work is gone), when during the commit its outcome is unknown (outcomeUnknown()).
    void commit();

private:
    Database& database_;
    QSqlDatabase connection_;
    bool pending_ = true;
};

// Runs `work` in one transaction and commits what it did even when it raises DatabaseError
// part-way, for the actions that keep the rows they handled before an error (the deletes of the
// record lists). The error is raised again once that work is committed.
void commitWorkBeforeError(Database& database, const std::function<void()>& work);

// Runs `work`, a transaction of its own, once more when it raised DatabaseError for a connection
// lost before its commit: the server dropped its work, and the second run goes to a new connection
// (the new primary after a failover). A commit cut off (outcome unknown) is not run again. `work`
// starts from scratch each time.
void againAfterLostConnection(const std::function<void()>& work);

} // namespace parlumo
