#pragma once

#include "core/workers.h"
#include "data/database.h"
#include "data/sql_text.h"

#include <QHash>
#include <QList>
#include <atomic>
#include <optional>

namespace parlumo {

// The keys of a list's rows in the list's order, with the positions of the keys that several rows
// share (a reply listed once per contact of its number).
struct RecordKeys {
    QList<qint64> keys;
    QHash<qint64, QList<int>> shared;
};

// The keys in order, with the positions of those listed more than once.
RecordKeys recordKeys(QList<qint64> keys);

// Reads the keys of every row of a statement as a task of the workers, on that thread's own
// database connection, so that a list of any length is counted off the window's thread. ended()
// reaches the window's thread once the keys are read, the statement failed or the census was
// stopped; the result (or the failure) can be taken after it, or after wait().
class RecordCensus : public WorkerJob {
    Q_OBJECT
public:
    RecordCensus(Workers& workers, Database& database, SqlText keysStatement, QObject* parent = nullptr);
    ~RecordCensus() override;

    // Ends the reading at the next rows and waits for the task.
    void cancel();
    // Whether every key was read; then result() holds them.
    bool succeeded() const { return succeeded_; }
    const RecordKeys& result() const { return result_; }
    // Why the keys could not be read, when the statement failed.
    const std::optional<DatabaseError>& failure() const { return failure_; }

Q_SIGNALS:
    void ended();

protected:
    void run() override;
    void endForExit() override { cancel(); }

private:
    Database& database_;
    SqlText statement_;
    std::atomic<bool> stopped_{false};
    bool succeeded_ = false;
    RecordKeys result_;
    std::optional<DatabaseError> failure_;
};

} // namespace parlumo
