/*
 * Names each measured action and its record list, and gives the statements the program runs until
 * that action's rows show. shownStatements lists the action's list once on the cluster with one
 * worker and waits until it has read, so the total row count is known before the page is chosen.
 */
#include "bench/slow_line.h"

#include "bench/cluster_fixtures.h"
#include "bench/shown_grid.h"
#include "core/workers.h"
#include "database/database.h"

namespace parlumo::bench {

LineCase lineCase(LineAction action) {
    switch (action) {
    case LineAction::OpenSentLog:
        return {QStringLiteral("open_sent_log"), RecordList::SentLogNewest};
    case LineAction::OpenSentLogNode:
        return {QStringLiteral("open_sent_log_node"), RecordList::SentLogAccepted};
    case LineAction::SearchContacts:
        return {QStringLiteral("search_contacts"), RecordList::ContactsByName};
    case LineAction::JumpToEnd:
        return {QStringLiteral("jump_to_end"), RecordList::SentLog, true};
    }
    // Reached only by a value outside the enum: an empty case.
    return {};
}

QString shownStatements(LineAction action) {
    const LineCase line = lineCase(action);
    Database database(clusterDatabase(kClusterRecords));
    const ListCase list = listCase(line.list, database.dialect());
    Workers workers(1);
    RecordListModel model(database, workers, list.config);
    model.open(list.statement);
    readUntilDone(model);
    const SqlText shown = line.jumpToEnd
                              ? model.pageStatement((model.totalRows() - 1) / RecordListModel::kPageRows)
                              : model.firstPageStatement();
    return literalStatement(shown, database.dialect()) + QStringLiteral(";\n");
}

} // namespace parlumo::bench
