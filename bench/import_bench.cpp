// Importing a spreadsheet as the import dialog does, at 100 000 rows and at a full sheet (the header
// and 1 048 575 rows): the import job reads the sheet on the workers while the window's thread
// turns its event loop, then the numbers go to the compose screen's memo in one call, or the
// contacts are stored in one transaction as they are read. Each reports its peak memory and the
// longest time the window's thread went without turning its event loop while the job ran
// (stall_ms); and the steps alone.
#include "app/stall_watch.h"
#include "bench/number_fixtures.h"
#include "bench/peak_memory.h"
#include "bench/record_fixtures.h"
#include "contacts/import_rows.h"
#include "contacts/sheet_import.h"
#include "database/database.h"
#include "sheets/spreadsheet_reader.h"

#include <QEventLoop>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace parlumo::bench {
namespace {

// An address book database of its own, emptied before each iteration.
struct AddressBook {
    AddressBook() : database(folder.filePath(QStringLiteral("records.db"))) {}
    void empty() { database.execute(SqlText(QStringLiteral("delete from telbook"))); }
    int contacts() {
        QSqlQuery count = database.execute(SqlText(QStringLiteral("select count(*) from telbook")));
        return count.next() ? count.value(0).toInt() : -1;
    }
    const QTemporaryDir folder;
    Database database;
};

// The workbook of that many contacts.
QString workbookOf(int contacts) {
    return contacts == kFixtureRows ? sharedWorkbook() : sharedFullSheetWorkbook();
}

struct ImportRun {
    SheetImport::Outcome outcome = SheetImport::Outcome::Damaged;
    QStringList numbers;
    double longestStallMs = 0;
};

// Runs the import while this thread turns its event loop, as the window's thread does under the
// progress dialog: the longest time away from the loop is the longest the window could not
// repaint or take input.
ImportRun runImport(SheetImport& import) {
    ImportRun run;
    QEventLoop loop;
    const AwayWatch away(std::chrono::milliseconds(1));
    QObject::connect(&import,
                     &SheetImport::ended,
                     &loop,
                     [&](SheetImport::Outcome outcome, const QStringList& numbers, const QString&) {
                         run.outcome = outcome;
                         run.numbers = numbers;
                         loop.quit();
                     });
    import.start();
    loop.exec();
    run.longestStallMs = away.longestMs();
    return run;
}

void BM_ReadNumbersFromWorkbook(benchmark::State& state) {
    const QString path = sharedWorkbook();
    const PeakMemory peak;
    for (auto _ : state) {
        const auto rows = openSheetRows(path, kNumberImportColumns);
        const auto numbers = importedNumbers(*rows, NumberImport::Sms, [](int) { return true; });
        if (!numbers || numbers->size() != kFixtureRows)
            state.SkipWithError("the import read a different number of rows");
    }
    peak.report(state);
    state.counters["rows"] = kFixtureRows;
    state.SetItemsProcessed(state.iterations() * kFixtureRows);
}
BENCHMARK(BM_ReadNumbersFromWorkbook)->Unit(benchmark::kMillisecond);

void BM_AppendImportedNumbers(benchmark::State& state) {
    ComposeMemo ui;
    const QStringList numbers = mobileNumbers(kFixtureRows);
    const PeakMemory peak;
    for (auto _ : state) {
        state.PauseTiming();
        ui.mob->clear();
        state.ResumeTiming();
        ui.memo.appendNumbers(numbers);
    }
    peak.report(state);
    if (ui.hm->text() != QString::number(kFixtureRows))
        state.SkipWithError("the memo counted a different number of items");
    state.SetItemsProcessed(state.iterations() * kFixtureRows);
}
BENCHMARK(BM_AppendImportedNumbers)->Unit(benchmark::kMillisecond);

// The compose screen's memo, emptied before each iteration, takes the numbers of the import in one
// change and counts them once.
void BM_ImportNumbersToMemo(benchmark::State& state) {
    const int contacts = static_cast<int>(state.range(0));
    const QString path = workbookOf(contacts);
    ComposeMemo ui;
    const PeakMemory peak;
    double longestStallMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ui.mob->clear();
        state.ResumeTiming();
        Job<SheetImport> import(ui.workers, path, NumberImport::Sms);
        const ImportRun run = runImport(import);
        longestStallMs = qMax(longestStallMs, run.longestStallMs);
        ui.memo.appendNumbers(run.numbers);
    }
    peak.report(state);
    state.counters["stall_ms"] = longestStallMs;
    state.counters["rows"] = ui.hm->text().toInt();
    if (ui.hm->text() != QString::number(contacts))
        state.SkipWithError("the memo counted a different number of items");
    state.SetItemsProcessed(state.iterations() * contacts);
}
// The job's CPU is the workers': the process's CPU time is measured.
BENCHMARK(BM_ImportNumbersToMemo)
    ->Arg(kFixtureRows)
    ->Arg(kFullSheetContacts)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_StoreImportedContacts(benchmark::State& state) {
    AddressBook book;
    const QList<ContactRow> contacts = fixtureContacts();
    const PeakMemory peak;
    for (auto _ : state) {
        state.PauseTiming();
        book.empty();
        state.ResumeTiming();
        insertContactRows(book.database, kAccount, kImportGroup, contacts);
    }
    peak.report(state);
    if (book.contacts() != kFixtureRows)
        state.SkipWithError("a different number of contacts was stored");
    state.SetItemsProcessed(state.iterations() * kFixtureRows);
}
BENCHMARK(BM_StoreImportedContacts)->Unit(benchmark::kMillisecond);

// An address book of its own, emptied before each iteration, stores the contacts of the import.
void BM_ImportContactsToAddressBook(benchmark::State& state) {
    const int contacts = static_cast<int>(state.range(0));
    const QString path = workbookOf(contacts);
    AddressBook book;
    Workers workers(2);
    const PeakMemory peak;
    double longestStallMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        book.empty();
        state.ResumeTiming();
        Job<SheetImport> import(workers, path, book.database, {kAccount, kImportGroup});
        const ImportRun run = runImport(import);
        longestStallMs = qMax(longestStallMs, run.longestStallMs);
        if (run.outcome != SheetImport::Outcome::Imported)
            state.SkipWithError("the import failed");
    }
    peak.report(state);
    const int stored = book.contacts();
    state.counters["stall_ms"] = longestStallMs;
    state.counters["rows"] = stored;
    if (stored != contacts)
        state.SkipWithError("a different number of contacts was stored");
    state.SetItemsProcessed(state.iterations() * contacts);
}
BENCHMARK(BM_ImportContactsToAddressBook)
    ->Arg(kFixtureRows)
    ->Arg(kFullSheetContacts)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace parlumo::bench
