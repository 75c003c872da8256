#pragma once

#include "core/workers.h"
#include "records/tree_table.h"

namespace parlumo {

class Database;

// One load of a category tree: reads the account's groups level by level as a job of the
// workers, on that thread's own database connection, and hands each level to the user-interface
// thread as a signal (queued, so the levels arrive in the order they were read). Cancelled, it
// ends at the next level. It touches no widget.
class TTreeFill : public WorkerJob {
    Q_OBJECT
public:
    TTreeFill(
        Workers& workers, Database& database, TreeColumns columns, QString uid, QObject* parent = nullptr);

Q_SIGNALS:
    void levelRead(int parentId, const QList<parlumo::TreeRow>& children);
    // The load is over: every level was read, or a statement failed, or it was stopped.
    void ended();

protected:
    void run() override;

private:
    Database& database_;
    TreeColumns columns_;
    QString uid_;
};

} // namespace parlumo
