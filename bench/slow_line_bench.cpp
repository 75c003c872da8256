// The record lists of a team database across a slow line: the cluster's records database reached
// through the tests' delaying proxy, 25 and 100 ms each way, on a shown grid. The sent log opened
// as its screen opens it, one node of its tree opened, the address book searched by name, and
// Ctrl+End on every batch of the sent log: the time until the rows show (the first page read, or
// the last page's rows read after Ctrl+End), and the longest time the window's thread is away
// from its event loop from the action until the list has read all it was asked (away_ms).
#include "app/stall_watch.h"
#include "bench/cluster_fixtures.h"
#include "bench/shown_grid.h"
#include "bench/slow_line.h"
#include "tests/support/tcp_proxy.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>

namespace parlumo::bench {
namespace {

// How often the watch of the window's thread marks a turn of its event loop.
constexpr std::chrono::milliseconds kMarkEvery{1};

void BM_ListAcrossLine(benchmark::State& state, LineAction action) {
    if (skippedWithoutCluster(state, DatabaseEngine::Postgresql))
        return;
    const LineCase line = lineCase(action);
    DatabaseLocation records = clusterDatabase(kClusterRecords);
    test::TcpProxy proxy(records.ports.first());
    const std::chrono::milliseconds delay(state.range(0));
    proxy.setDelay(delay, delay);
    records.ports = {proxy.port()};
    ShownGrid shown(line.list, records);
    shown.view->setFocus();
    // The worker's connection is open, as the program's is once it has listed anything.
    shown.openListed(shown.list.statement);

    const RecordListModel& model = shown.grid.model();
    bool rowsShow = false;
    if (line.jumpToEnd)
        QObject::connect(&model, &RecordListModel::rowsRead, &shown.screen, [&](int, int lastRow) {
            rowsShow = rowsShow || lastRow == model.totalRows() - 1;
        });
    else
        QObject::connect(&model, &RecordListModel::opened, &shown.screen, [&] { rowsShow = true; });
    AwayWatch away(kMarkEvery);
    double longestAwayMs = 0;
    for (auto _ : state) {
        if (line.jumpToEnd) // listed anew, so that the last page is read each time
            shown.openListed(shown.list.statement);
        rowsShow = false;
        QElapsedTimer clock;
        away.restart();
        clock.start();
        if (line.jumpToEnd) {
            QKeyEvent ctrlEnd(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
            QApplication::sendEvent(shown.view, &ctrlEnd);
        } else {
            shown.grid.open(shown.list.statement);
        }
        turnUntil([&rowsShow] { return rowsShow; });
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        readUntilDone(model);
        QApplication::processEvents();
        longestAwayMs = std::max(longestAwayMs, away.longestMs());
    }
    state.counters["away_ms"] = longestAwayMs;
    state.counters["rows"] = shown.grid.totalRows();
    if (shown.grid.totalRows() == 0)
        state.SkipWithError("the list is empty");
    if (line.jumpToEnd && shown.grid.currentRow() != shown.grid.totalRows() - 1)
        state.SkipWithError("Ctrl+End did not reach the last row");
}

// The line's delay each way, in ms; ten actions at each.
void acrossLines(benchmark::internal::Benchmark* measured) {
    measured->Arg(25)->Arg(100)->ArgName("ms")->Iterations(10)->UseManualTime()->Unit(
        benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(BM_ListAcrossLine, open_sent_log, LineAction::OpenSentLog)->Apply(acrossLines);
BENCHMARK_CAPTURE(BM_ListAcrossLine, open_sent_log_node, LineAction::OpenSentLogNode)->Apply(acrossLines);
BENCHMARK_CAPTURE(BM_ListAcrossLine, search_contacts, LineAction::SearchContacts)->Apply(acrossLines);
BENCHMARK_CAPTURE(BM_ListAcrossLine, jump_to_end, LineAction::JumpToEnd)->Apply(acrossLines);

} // namespace
} // namespace parlumo::bench
