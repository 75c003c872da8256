// Searching the address book of 100 000 and of 1 000 000 contacts by a full name, by four digits
// of a number and by a name of two characters: every row of the search's statement read, all that the list's
// count, keys and pages read of it.
#include "bench/cluster_fixtures.h"
#include "bench/peak_memory.h"
#include "bench/record_fixtures.h"
#include "records/address_book.h"
#include "database/database.h"

#include <benchmark/benchmark.h>

namespace parlumo::bench {
namespace {

// Every field of every row; returns the rows read.
qint64 readAll(Database& database, const SqlText& statement) {
    const qsizetype fields = kContactColumns.count(QLatin1Char(',')) + 1;
    Rows rows = database.read(statement);
    qint64 read = 0;
    while (rows.next()) {
        for (int field = 0; field < fields; ++field)
            benchmark::DoNotOptimize(rows.value(field));
        ++read;
    }
    return read;
}

void BM_SearchContacts(benchmark::State& state, ContactSearch which, DatabaseEngine engine) {
    if (skippedWithoutCluster(state, engine))
        return;
    const qint64 contacts = state.range(0);
    Database database(contacts == kMillionContacts ? sharedMillionContactsDatabase(engine)
                                                   : sharedRecordsDatabase(engine));
    const SqlText statement = searchCase(which, database.dialect()).statement;
    // Opens the connection, which checks the database's layout once.
    readAll(database, statement);
    const PeakMemory peak;
    qint64 found = 0;
    for (auto _ : state)
        found = readAll(database, statement);
    peak.report(state);
    state.counters["rows"] = static_cast<double>(found);
    if (found == 0)
        state.SkipWithError("the search found nothing");
}
constexpr DatabaseEngine kFile = DatabaseEngine::Sqlite;
constexpr DatabaseEngine kServer = DatabaseEngine::Postgresql;
BENCHMARK_CAPTURE(BM_SearchContacts, by_name, ContactSearch::ByName, kFile)
    ->Arg(kFixtureRows)
    ->Arg(kMillionContacts)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchContacts, by_number, ContactSearch::ByNumber, kFile)
    ->Arg(kFixtureRows)
    ->Arg(kMillionContacts)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchContacts, by_two_characters, ContactSearch::ByTwoCharacters, kFile)
    ->Arg(kFixtureRows)
    ->Arg(kMillionContacts)
    ->Unit(benchmark::kMillisecond);
// On the million contacts' copy on a PostgreSQL server, through its trigram indexes.
BENCHMARK_CAPTURE(BM_SearchContacts, by_name_on_postgresql, ContactSearch::ByName, kServer)
    ->Arg(kMillionContacts)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchContacts, by_number_on_postgresql, ContactSearch::ByNumber, kServer)
    ->Arg(kMillionContacts)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace parlumo::bench
