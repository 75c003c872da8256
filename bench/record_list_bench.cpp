// Opening the record lists of 100 000 records as the screens do: the contacts of a group, all
// contacts, a search by name and by number, and the sent log; then ticking every row of the sent
// log and reading the numbers of all ticked rows, as "全选" and "发短信" do. The grids are also
// measured on a shown view at 100 000 and 1 000 000 rows: opening and searching (the window's
// thread alone, and until every row is listed), Ctrl+End to the last row's data, and the memory
// a grid holds once every row has been scrolled to.
#include "bench/cluster_fixtures.h"
#include "bench/peak_memory.h"
#include "bench/record_fixtures.h"
#include "bench/shown_grid.h"
#include "core/workers.h"
#include "database/database.h"
#include "grids/record_grid.h"

#include <QApplication>
#include <QKeyEvent>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>

namespace parlumo::bench {
namespace {

// The window's thread's part of opening: the first page is read and the census started; the
// census is waited for outside the timing. On the file, or on its copy on a PostgreSQL server.
void BM_OpenList(benchmark::State& state, RecordList which, DatabaseEngine engine) {
    if (skippedWithoutCluster(state, engine))
        return;
    Database database(sharedRecordsDatabase(engine));
    const ListCase list = listCase(which, database.dialect());
    Workers workers(1);
    RecordListModel model(database, workers, list.config);
    const PeakMemory peak;
    for (auto _ : state) {
        model.open(list.statement);
        state.PauseTiming();
        readUntilDone(model);
        state.ResumeTiming();
    }
    peak.report(state);
    state.counters["rows"] = model.totalRows();
    if (model.totalRows() == 0)
        state.SkipWithError("the list is empty");
}
constexpr DatabaseEngine kFile = DatabaseEngine::Sqlite;
constexpr DatabaseEngine kServer = DatabaseEngine::Postgresql;
BENCHMARK_CAPTURE(BM_OpenList, contacts_of_group, RecordList::ContactsOfGroup, kFile)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenList, all_contacts, RecordList::AllContacts, kFile)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenList, contacts_by_name, RecordList::ContactsByName, kFile)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenList, contacts_by_number, RecordList::ContactsByNumber, kFile)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenList, sent_log, RecordList::SentLog, kFile)->Unit(benchmark::kMillisecond);
// A census of the server's 100 000 keys takes a tenth of a second or more, and Google Benchmark
// would run it for each of a thousand openings: a fixed number of them.
BENCHMARK_CAPTURE(BM_OpenList, all_contacts_on_postgresql, RecordList::AllContacts, kServer)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);
BENCHMARK_CAPTURE(BM_OpenList, sent_log_on_postgresql, RecordList::SentLog, kServer)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);

void BM_SentLogTickAllAndReadNumbers(benchmark::State& state) {
    const ListCase list = listCase(RecordList::SentLog);
    Database database(sharedRecordsDatabase());
    Workers workers(1);
    RecordListModel model(database, workers, list.config);
    model.open(list.statement);
    readUntilDone(model);
    const PeakMemory peak;
    for (auto _ : state) {
        model.tickAll();
        if (model.tickedNumbersReader()().size() != kFixtureRows)
            state.SkipWithError("not every ticked row gave its numbers");
        model.untickAll();
    }
    peak.report(state);
    state.counters["rows"] = kFixtureRows;
    state.SetItemsProcessed(state.iterations() * kFixtureRows);
}
BENCHMARK(BM_SentLogTickAllAndReadNumbers)->Unit(benchmark::kMillisecond);

int rowsOf(const benchmark::State& state) {
    return static_cast<int>(state.range(0));
}

// The records database file of `rows` rows.
DatabaseLocation recordsOf(int rows) {
    return DatabaseLocation::file(sharedRecordsDatabase(rows));
}

double threadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The longest CPU time the window's thread spent in one measured action: the counter "click_ms".
class WindowThread {
public:
    void start() { started_ = threadCpuMilliseconds(); }
    void stop() { longest_ = std::max(longest_, threadCpuMilliseconds() - started_); }
    void report(benchmark::State& state) const { state.counters["click_ms"] = longest_; }

private:
    double started_ = 0;
    double longest_ = 0;
};

// Opening (or searching, which opens the list with another statement) as the window's thread
// spends it: the first page read and shown, the census started.
void BM_GridOpen(benchmark::State& state, RecordList which) {
    ShownGrid shown(which, recordsOf(rowsOf(state)));
    WindowThread window;
    for (auto _ : state) {
        window.start();
        shown.grid.open(shown.list.statement);
        QApplication::processEvents();
        window.stop();
        state.PauseTiming();
        readUntilDone(shown.grid.model());
        state.ResumeTiming();
    }
    window.report(state);
    state.counters["rows"] = shown.grid.totalRows();
}

// Opening until every row is listed: the census off the window's thread included.
void BM_GridOpenUntilListed(benchmark::State& state, RecordList which) {
    ShownGrid shown(which, recordsOf(rowsOf(state)));
    for (auto _ : state)
        shown.openListed(shown.list.statement);
    state.counters["rows"] = shown.grid.totalRows();
}

// Ctrl+End on a listed grid until the last row is current and its page, read on the workers, is
// painted; the list is opened again between jumps, so the last page is read each time.
void BM_GridJumpToEnd(benchmark::State& state) {
    const int rows = rowsOf(state);
    ShownGrid shown(RecordList::SentLog, recordsOf(rows));
    shown.view->setFocus();
    WindowThread window;
    for (auto _ : state) {
        state.PauseTiming();
        shown.openListed(shown.list.statement);
        state.ResumeTiming();
        window.start();
        QKeyEvent ctrlEnd(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QApplication::sendEvent(shown.view, &ctrlEnd);
        QApplication::processEvents();
        window.stop();
        readUntilDone(shown.grid.model());
        QApplication::processEvents();
        if (shown.grid.currentRow() != rows - 1 || !shown.grid.currentValue(QStringLiteral("msg")).isValid())
            state.SkipWithError("Ctrl+End did not reach the last row");
    }
    window.report(state);
}

// The memory a sent log grid holds once every page of the list has been read, above the
// process before the grid was built. Each page is shown before the next is asked for, as when
// the user scrolls through the list (asking for every page at once would measure the pages on
// their way from the workers instead).
void BM_GridScrollThrough(benchmark::State& state) {
    const int rows = rowsOf(state);
    sharedRecordsDatabase(rows);
    const PeakMemory peak;
    for (auto _ : state) {
        ShownGrid shown(RecordList::SentLog, recordsOf(rows));
        shown.openListed(shown.list.statement);
        const RecordListModel& model = shown.grid.model();
        for (int row = 0; row < rows; row += RecordListModel::kPageRows) {
            benchmark::DoNotOptimize(model.data(model.index(row, 1)));
            readUntilDone(shown.grid.model());
        }
        if (!shown.showsRows(rows))
            state.SkipWithError("the list does not show every row");
        state.counters["cached_MB"] = static_cast<double>(model.cachedBytes()) / (1024 * 1024);
    }
    peak.report(state);
}

void growth(benchmark::internal::Benchmark* measured) {
    measured->Arg(kFixtureRows)->Arg(kMillionRows)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK_CAPTURE(BM_GridOpen, sent_log, RecordList::SentLog)->Apply(growth);
BENCHMARK_CAPTURE(BM_GridOpen, all_contacts, RecordList::AllContacts)->Apply(growth);
BENCHMARK_CAPTURE(BM_GridOpen, contacts_by_name, RecordList::ContactsByName)->Apply(growth);
BENCHMARK_CAPTURE(BM_GridOpenUntilListed, sent_log, RecordList::SentLog)->Apply(growth);
BENCHMARK_CAPTURE(BM_GridOpenUntilListed, contacts_by_name, RecordList::ContactsByName)->Apply(growth);
BENCHMARK(BM_GridJumpToEnd)->Apply(growth);
BENCHMARK(BM_GridScrollThrough)->Apply(growth)->Iterations(1);

} // namespace
} // namespace parlumo::bench
