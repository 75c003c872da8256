#pragma once

#include "bench/number_fixtures.h"
#include "records/contact_rows.h"
#include "database/sql_dialect.h"
#include "database/sql_text.h"
#include "grids/record_list_model.h"

#include <QList>
#include <QString>
#include <functional>

namespace parlumo::bench {

inline const QString kAccount = QStringLiteral("demo");
// The group that the fixture's contacts were imported into.
inline constexpr int kImportGroup = 1;

// How many contacts the larger address book holds.
inline constexpr int kMillionContacts = 1'000'000;
// The contacts of a workbook that fills a sheet: with the header, rows 1 to 1 048 576.
inline constexpr int kFullSheetContacts = 1'048'575;

// Contacts as a user's sheet holds them: a mobile number (one in twenty repeats), one of 100
// names of two characters or, every third hundred contacts, one of 1000 of three, another phone
// and a remark.
QList<ContactRow> fixtureContacts(int count = kFixtureRows);

// `count` such contacts as the address book's export writes them: the header and one contact a
// row, written as they are made.
void writeContactsWorkbook(const QString& path, int count = kFixtureRows);

// A database file with `rows` contacts of the account, all imported into one group, and as many
// batches in the sent log.
void writeRecordsDatabase(const QString& path, int rows = kFixtureRows);

// A database file with kMillionContacts contacts of the account, all imported into one group.
void writeMillionContactsDatabase(const QString& path);

// A file written once per run into a temporary folder that the benchmarks share, or taken from
// the folder that PARLUMO_BENCH_FIXTURES names (written by writeFixtures).
QString sharedFile(const QString& fileName, const std::function<void(const QString&)>& write);

// The workbook and the databases written once per run into a temporary folder that the
// benchmarks share, or those of the folder that the environment's PARLUMO_BENCH_FIXTURES names.
QString sharedWorkbook();
// The same with kFullSheetContacts contacts.
QString sharedFullSheetWorkbook();
QString sharedRecordsDatabase(int rows = kFixtureRows);
QString sharedMillionContactsDatabase();
// The records database and the million contacts on an engine: the shared files, or their copies
// on the benchmark cluster.
DatabaseLocation sharedRecordsDatabase(DatabaseEngine engine);
DatabaseLocation sharedMillionContactsDatabase(DatabaseEngine engine);

// The lists measured on the records database, as the screens open them: the sent log lists every
// batch (its tree's root), its newest (as the screen opens) or the accepted ones (the tree's
// "发送成功").
enum class RecordList {
    ContactsOfGroup,
    AllContacts,
    ContactsByName,
    ContactsByNumber,
    SentLog,
    SentLogNewest,
    SentLogAccepted
};
// The lists whose every row the anchors select.
inline constexpr RecordList kRecordLists[] = {RecordList::ContactsOfGroup,
                                              RecordList::AllContacts,
                                              RecordList::ContactsByName,
                                              RecordList::ContactsByNumber,
                                              RecordList::SentLog};

struct ListCase {
    QString name; // as the benchmark and its anchor's statement file are named
    RecordListConfig config;
    ListStatement statement;
};
// The statements as the screens run them on the engine of `dialect`.
ListCase listCase(RecordList which, const SqlDialect& dialect = sqliteDialect());

// The address book's searches measured on 100 000 and on 1 000 000 contacts: a full name of
// three characters and four digits of a number (through the indexes), a name of two characters
// (too short for them: the table is read).
enum class ContactSearch { ByName, ByNumber, ByTwoCharacters };
inline constexpr ContactSearch kContactSearches[] = {
    ContactSearch::ByName, ContactSearch::ByNumber, ContactSearch::ByTwoCharacters};

struct SearchCase {
    QString name; // as the benchmark and its anchor's statement file are named
    SqlText statement;
};
SearchCase searchCase(ContactSearch which, const SqlDialect& dialect = sqliteDialect());

// The statement with its bound values written in as SQL literals, as the sqlite3 shell (or, in
// the server's spelling, psql) takes it.
QString literalStatement(const SqlText& statement, const SqlDialect& dialect = sqliteDialect());

// Writes numbers.txt (the memo's numbers, one a line), contacts.xlsx, records.db,
// million-contacts.db, statistics.db, one "<list>.sql" a list, one "<search>.sql" a search and
// the statistics' statements into `folder`, for the anchors. With a benchmark cluster
// (cluster_fixtures.h), also the databases' copies there and the same statements as the server
// runs them, "<list>.postgresql.sql", "<search>.postgresql.sql" and the statistics', and for each
// action across a slow line (slow_line.h) "<action>.postgresql.sql", what it runs until its rows
// show.
void writeFixtures(const QString& folder);

} // namespace parlumo::bench
