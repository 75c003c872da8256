/*
 * Builds the SQL statements of one group table from its TreeColumns, joining the table and column
 * names into the text and binding every value, and TreeTable runs them on one Database. children
 * reads one level; walk and deleteSubtree build on it with a stack of pending groups and a set of
 * groups already met, so a cycle of parent numbers cannot loop them. insertNew reads the largest
 * number and inserts under one transaction, and takes a fresh number when another writer's row
 * holds it. No statement holds state between calls; each call stands alone.
 */
#include "records/tree_table.h"

#include "database/conditions.h"
#include "database/database.h"
#include "database/transaction.h"

#include <QSet>

namespace parlumo {

SqlText treeLevelStatement(const TreeColumns& columns, const QString& uid, int parentId) {
    return SqlText(QStringLiteral("select ") + columns.idColumn + QStringLiteral(", ") +
                   columns.captionColumn + QStringLiteral(" from ") + columns.table +
                   QStringLiteral(" where "))
        .add(accountOrGuestCondition(uid))
        .add(QStringLiteral(" and ") + columns.parentColumn + QStringLiteral("="))
        .value(parentId)
        .add(QStringLiteral(" order by ") + columns.idColumn);
}

SqlText treeInsertStatement(
    const TreeColumns& columns, int id, int parentId, const QString& caption, const QString& uid) {
    // The values in valueList must follow the column order written above: id, parent, caption,
    // then uid.
    return SqlText(QStringLiteral("insert into ") + columns.table + QStringLiteral(" (") + columns.idColumn +
                   QLatin1Char(',') + columns.parentColumn + QLatin1Char(',') + columns.captionColumn +
                   QStringLiteral(",uid) values("))
        .valueList({id, parentId, caption, uid.trimmed()})
        .add(QStringLiteral(")"));
}

SqlText treeRenameStatement(const TreeColumns& columns, int id, const QString& caption) {
    return SqlText(QStringLiteral("update ") + columns.table + QStringLiteral(" set ") +
                   columns.captionColumn + QLatin1Char('='))
        .value(caption)
        .add(QStringLiteral(" where ") + columns.idColumn + QLatin1Char('='))
        .value(id);
}

SqlText treeMoveStatement(const TreeColumns& columns, int id, int newParentId) {
    return SqlText(QStringLiteral("update ") + columns.table + QStringLiteral(" set ") +
                   columns.parentColumn + QLatin1Char('='))
        .value(newParentId)
        .add(QStringLiteral(" where ") + columns.idColumn + QLatin1Char('='))
        .value(id);
}

SqlText treeDeleteStatement(const TreeColumns& columns, int id) {
    return SqlText(QStringLiteral("delete from ") + columns.table + QStringLiteral(" where ") +
                   columns.idColumn + QLatin1Char('='))
        .value(id);
}

// There is no account condition, so numbers stay unique across every account sharing the table.
SqlText treeLargestIdStatement(const TreeColumns& columns) {
    return SqlText(QStringLiteral("select max(") + columns.idColumn + QStringLiteral(") from ") +
                   columns.table);
}

TreeTable::TreeTable(Database& database, TreeColumns columns)
    : database_(database), columns_(std::move(columns)) {}

QList<TreeRow> TreeTable::children(const QString& uid, int parentId) {
    QSqlQuery rows = database_.execute(treeLevelStatement(columns_, uid, parentId));
    QList<TreeRow> level;
    while (rows.next())
        level.append(TreeRow{rows.value(0).toInt(), rows.value(1).toString()});
    return level;
}

int TreeTable::largestId() {
    QSqlQuery row = database_.execute(treeLargestIdStatement(columns_));
    // On an empty table max() gives a null value, which toInt turns into 0, as does a missing row.
    return row.next() ? row.value(0).toInt() : 0;
}

void TreeTable::insert(int id, int parentId, const QString& caption, const QString& uid) {
    database_.execute(treeInsertStatement(columns_, id, parentId, caption, uid));
}

int TreeTable::insertNew(int atLeast, int parentId, const QString& caption, const QString& uid) {
    // Only a key conflict is retried; any other DatabaseError, and the conflict of the twentieth
    // attempt, is rethrown to the caller.
    constexpr int kAttempts = 20;
    for (int attempt = 1;; ++attempt) {
        try {
            // The lock is taken when the transaction opens, so the largest number is read under
            // the same lock that covers the insert.
            Transaction transaction(
                database_, Transaction::WorkBeforeError::Undone, Transaction::Lock::AtOnce);
            // With atLeast 5 and a largest of 12 the new group gets 13; if another program stored
            // 13 first, the conflict makes the next attempt read 13 and take 14.
            const int id = qMax(atLeast, largestId()) + 1;
            insert(id, parentId, caption, uid);
            transaction.commit();
            return id;
        } catch (const DatabaseError& error) {
            if (!error.keyConflict() || attempt == kAttempts)
                throw;
        }
    }
}

void TreeTable::rename(int id, const QString& caption) {
    database_.execute(treeRenameStatement(columns_, id, caption));
}

void TreeTable::move(int id, int newParentId) {
    database_.execute(treeMoveStatement(columns_, id, newParentId));
}

// The delete statement matches by number alone, so `id` itself is removed whatever its account;
// only the descent goes through children(), which lists the account's and the guest account's
// groups.
void TreeTable::deleteSubtree(const QString& uid, int id) {
    Transaction transaction(database_);
    QSet<int> visited{id};
    QList<int> pending{id};
    while (!pending.isEmpty()) {
        const int group = pending.takeLast();
        // The children are read before their parent's row is deleted, because they are found by
        // their parent column and the parent's number is all that is needed.
        for (const TreeRow& child : children(uid, group))
            if (!visited.contains(child.id)) {
                visited.insert(child.id);
                pending.append(child.id);
            }
        // Every delete runs inside the one transaction, so a failure on any group leaves the whole
        // subtree in place.
        database_.execute(treeDeleteStatement(columns_, group));
    }
    transaction.commit();
}

void TreeTable::walk(const QString& uid, const LevelRead& level, const std::atomic<bool>* cancelled) {
    QSet<int> visited{0};
    // Groups whose children are still to be read; the last one is read next, so the children of
    // a group are pushed in reverse to keep the table's order depth first.
    QList<int> pending{0};
    while (!pending.isEmpty()) {
        // Checked before each level is read, so a cancel takes effect between two calls of
        // `level`, never during one.
        if (cancelled && *cancelled)
            return;
        const int parentId = pending.takeLast();
        QList<TreeRow> fresh;
        for (const TreeRow& row : children(uid, parentId))
            if (!visited.contains(row.id)) {
                visited.insert(row.id);
                fresh.append(row);
            }
        // Each popped group gets a call, a leaf too, with an empty list.
        level(parentId, fresh);
        // For children 3, 5, 7 the stack receives 7, 5, 3, so 3 is popped next and its subtree is
        // read before 5's.
        for (auto it = fresh.crbegin(); it != fresh.crend(); ++it)
            pending.append(it->id);
    }
}

} // namespace parlumo
