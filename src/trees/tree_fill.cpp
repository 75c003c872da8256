/*
 * Runs a TreeTable walk as a worker job and forwards each level as levelRead unless a stop was
 * requested. It then emits ended whether the walk finished, stopped or threw a DatabaseError.
 */
#include "trees/tree_fill.h"

#include "database/database.h"
#include "text/ignored_error.h"
#include "trees/logging.h"

#include <QDebug>

namespace parlumo {

TTreeFill::TTreeFill(Workers& workers, Database& database, TreeColumns columns, QString uid, QObject* parent)
    : WorkerJob(workers, parent), database_(database), columns_(std::move(columns)), uid_(std::move(uid)) {}

void TTreeFill::run() {
    try {
        TreeTable table(database_, columns_);
        table.walk(
            uid_,
            [this](int parentId, const QList<TreeRow>& children) {
                // Checking the flag here also drops a level read after the stop was requested.
                if (!stopRequested())
                    Q_EMIT levelRead(parentId, children);
            },
            &stopRequested());
    } catch (const DatabaseError& error) {
        // The tree keeps what was read so far.
        ignoreError(treesLog(), "loading a group tree", error);
    }
    // Placed after the catch, so listeners learn of the end on failure too.
    Q_EMIT ended();
}

} // namespace parlumo
