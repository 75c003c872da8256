/*
 * Builds the files that the benchmarks and their anchors read: a contacts workbook, a records
 * database holding contacts and a sent log, a database of a million contacts, and the SQL of each
 * measured list and search written out with its values. Contacts are made from mobileNumbers, so
 * contact i and sent batch i share the same number i. sharedFile writes each file at most once per
 * path and hands its path to the getters. writeFixtures writes the same files, under the same
 * names, into a folder that PARLUMO_BENCH_FIXTURES can later point the getters to.
 */
#include "bench/record_fixtures.h"

#include "bench/cluster_fixtures.h"
#include "bench/slow_line.h"
#include "bench/statistics_fixtures.h"
#include "contacts/address_book_rules.h"
#include "database/database.h"
#include "records/sent_log.h"
#include "sheets/spreadsheet_writer.h"
#include "database/sql_dialect.h"
#include "database/transaction.h"
#include "sms/sent_log_queries.h"
#include "text/error.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace parlumo::bench {

namespace {

// These names are shared by the shared getters and writeFixtures, so a folder written by
// writeFixtures is found by the getters; renaming one here renames it in both.
const QString kWorkbookFile = QStringLiteral("contacts.xlsx");
const QString kFullSheetWorkbookFile = QStringLiteral("contacts-full.xlsx");
const QString kDatabaseFile = QStringLiteral("records.db");
const QString kMillionContactsFile = QStringLiteral("million-contacts.db");

// One contact in a hundred has a name that begins "王芳".
const QString kNameKey = QStringLiteral("王芳");
const QString kNumberKey = QStringLiteral("888");
// One contact in 3000 is named "王芳芳"; one number in about 1600 holds "1234".
const QString kFullNameKey = QStringLiteral("王芳芳");
const QString kDigitsKey = QStringLiteral("1234");

// One accepted batch of one text per number, for `rows` numbers. The insert is prepared once and
// run for each row, all inside one transaction that is committed after the last row.
void fillSentLog(Database& database, int rows) {
    const QStringList numbers = mobileNumbers(rows);
    const QString accepted = statusWord(sent_status::kAccepted);
    Transaction transaction(database);
    QSqlQuery insert =
        database.prepare(QStringLiteral("insert into send (uid,mobno,num,msg,tag) values (?,?,1,?,?)"));
    for (int i = 0; i < rows; ++i)
        database.run(
            insert,
            {kAccount, numbers[i], QStringLiteral("您好，这是第%1条测试短信内容。").arg(i), accepted});
    transaction.commit();
}

// Truncate makes a rewritten folder replace longer old content; a failed open or write throws
// Error naming the path.
void writeText(const QString& path, const QString& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0)
        throw Error(QStringLiteral("cannot write ") + path);
}

// Contact i of the fixtures, with its number.
ContactRow fixtureContact(int i, const QString& number) {
    // Surname i%10 and given name i/10%10 repeat every 100 contacts; in each hundred whose index
    // i/100 is a multiple of 3, a third character i/300%10 is added. For example, i=1234 gives 陈 +
    // 敏 + 静. The other phone pads i to seven digits: i=42 gives "010-60000042". Every contact has
    // the same remark.
    static const QStringList surnames{"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周"};
    static const QStringList givenNames{"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "洋", "艳"};
    return {number,
            surnames[i % 10] + givenNames[i / 10 % 10] +
                (i / 100 % 3 == 0 ? givenNames[i / 300 % 10] : QString()),
            QStringLiteral("010-6%1").arg(i, 7, 10, QLatin1Char('0')),
            QStringLiteral("老客户")};
}

} // namespace

// The environment variable is read on each call. The temporary folder is made on the first call
// and lives until the program ends. An existing file is never rewritten, so a changed generator
// needs a new folder.
QString sharedFile(const QString& fileName, const std::function<void(const QString&)>& write) {
    const QString given = qEnvironmentVariable("PARLUMO_BENCH_FIXTURES");
    static const QTemporaryDir folder;
    const QString path = given.isEmpty() ? folder.filePath(fileName) : QDir(given).filePath(fileName);
    if (!QFile::exists(path))
        write(path);
    return path;
}

// Contact i takes number i, so the numbers repeated by mobileNumbers give contacts with the same
// number.
QList<ContactRow> fixtureContacts(int count) {
    const QStringList numbers = mobileNumbers(count);
    QList<ContactRow> contacts;
    contacts.reserve(count);
    for (int i = 0; i < count; ++i)
        contacts.append(fixtureContact(i, numbers[i]));
    return contacts;
}

// Contacts are made one at a time and appended in order after the header; the file is complete
// only after commit.
void writeContactsWorkbook(const QString& path, int count) {
    const QStringList numbers = mobileNumbers(count);
    SpreadsheetWriter sheet(path,
                            {QStringLiteral("手机号码"),
                             QStringLiteral("姓名"),
                             QStringLiteral("其它联系方式"),
                             QStringLiteral("备注")});
    for (int i = 0; i < count; ++i) {
        const ContactRow c = fixtureContact(i, numbers[i]);
        sheet.appendRow(std::array{c.mobno, c.tname, c.othertel, c.memo});
    }
    sheet.commit();
}

// The contacts go in first, then the sent log. Both use mobileNumbers(rows), so every batch's
// number belongs to a contact.
void writeRecordsDatabase(const QString& path, int rows) {
    Database database(path);
    insertContactRows(database, kAccount, kImportGroup, fixtureContacts(rows));
    fillSentLog(database, rows);
}

void writeMillionContactsDatabase(const QString& path) {
    Database database(path);
    insertContactRows(database, kAccount, kImportGroup, fixtureContacts(kMillionContacts));
}

QString sharedWorkbook() {
    return sharedFile(kWorkbookFile, [](const QString& path) { writeContactsWorkbook(path); });
}

QString sharedFullSheetWorkbook() {
    return sharedFile(kFullSheetWorkbookFile,
                      [](const QString& path) { writeContactsWorkbook(path, kFullSheetContacts); });
}

QString sharedRecordsDatabase(int rows) {
    // At kFixtureRows the name stays "records.db", the file writeFixtures writes. Another count,
    // such as 1 000 000, gives "records-1000000.db", which is written on first use, into the given
    // folder when one is set.
    const QString name = rows == kFixtureRows ? kDatabaseFile : QStringLiteral("records-%1.db").arg(rows);
    return sharedFile(name, [rows](const QString& path) { writeRecordsDatabase(path, rows); });
}

QString sharedMillionContactsDatabase() {
    return sharedFile(kMillionContactsFile, writeMillionContactsDatabase);
}

// Only Postgresql selects the cluster copy; any other engine gets the shared file.
DatabaseLocation sharedRecordsDatabase(DatabaseEngine engine) {
    return engine == DatabaseEngine::Postgresql ? clusterDatabase(kClusterRecords)
                                                : DatabaseLocation::file(sharedRecordsDatabase());
}

DatabaseLocation sharedMillionContactsDatabase(DatabaseEngine engine) {
    return engine == DatabaseEngine::Postgresql ? clusterDatabase(kClusterMillionContacts)
                                                : DatabaseLocation::file(sharedMillionContactsDatabase());
}

// AllContacts passes group 0 where ContactsOfGroup passes kImportGroup. SentLog passes an empty
// status where SentLogAccepted passes the accepted word. The final return is reached only for a
// value outside the enumerators.
ListCase listCase(RecordList which, const SqlDialect& dialect) {
    switch (which) {
    case RecordList::ContactsOfGroup:
        return {QStringLiteral("contacts_of_group"),
                contactList(),
                AddressBook::inGroup(dialect, kAccount, kImportGroup)};
    case RecordList::AllContacts:
        return {QStringLiteral("all_contacts"), contactList(), AddressBook::inGroup(dialect, kAccount, 0)};
    case RecordList::ContactsByName:
        return {QStringLiteral("contacts_by_name"),
                contactList(),
                AddressBook::search(dialect, kAccount, true, kNameKey)};
    case RecordList::ContactsByNumber:
        return {QStringLiteral("contacts_by_number"),
                contactList(),
                AddressBook::search(dialect, kAccount, false, kNumberKey)};
    case RecordList::SentLog:
        return {QStringLiteral("sent_log"), sentLogList(), SentLog::withStatus(kAccount, QString())};
    case RecordList::SentLogNewest:
        return {QStringLiteral("sent_log_newest"), sentLogList(), SentLog::newest(kAccount)};
    case RecordList::SentLogAccepted:
        return {QStringLiteral("sent_log_accepted"),
                sentLogList(),
                SentLog::withStatus(kAccount, statusWordOf(sent_status::kAccepted))};
    }
    return {};
}

namespace {

// Every column of the contacts that the address book's search lists, in its order.
SqlText searchedContacts(const SqlDialect& dialect, bool byName, const QString& key) {
    return AddressBook::search(dialect, kAccount, byName, key).select({QStringLiteral("*")});
}

} // namespace

// ByTwoCharacters searches with the same two-character key as ContactsByName, while ByName
// searches with the three-character full name.
SearchCase searchCase(ContactSearch which, const SqlDialect& dialect) {
    switch (which) {
    case ContactSearch::ByName:
        return {QStringLiteral("search_by_name"), searchedContacts(dialect, true, kFullNameKey)};
    case ContactSearch::ByNumber:
        return {QStringLiteral("search_by_number"), searchedContacts(dialect, false, kDigitsKey)};
    case ContactSearch::ByTwoCharacters:
        return {QStringLiteral("search_by_two_characters"), searchedContacts(dialect, true, kNameKey)};
    }
    return {};
}

// Each '?' in the text, from left to right, takes the next bound value, so the statement needs one
// value for each '?'. A string is quoted, with its quotes doubled: O'Hara becomes 'O''Hara'. Any
// other value is written as its toString(). The dialect then adapts the finished text.
QString literalStatement(const SqlText& statement, const SqlDialect& dialect) {
    QString text;
    qsizetype next = 0;
    for (const QChar c : statement.text()) {
        if (c != QLatin1Char('?')) {
            text += c;
            continue;
        }
        const QVariant& value = statement.values().at(next++);
        if (value.typeId() == QMetaType::QString)
            text += QLatin1Char('\'') + value.toString().replace(QLatin1Char('\''), QStringLiteral("''")) +
                    QLatin1Char('\'');
        else
            text += value.toString();
    }
    return dialect.adapted(text);
}

// The database files are written before the cluster copies, which are made from them; the
// statistics path is kept so it can be passed on too. Statement files cover only kRecordLists,
// each selecting every column, so SentLogNewest and SentLogAccepted get none.
void writeFixtures(const QString& folder) {
    const QDir dir(folder);
    writeText(dir.filePath(QStringLiteral("numbers.txt")), memoOfNumbers(kFixtureRows) + QLatin1Char('\n'));
    writeContactsWorkbook(dir.filePath(kWorkbookFile));
    writeContactsWorkbook(dir.filePath(kFullSheetWorkbookFile), kFullSheetContacts);
    writeRecordsDatabase(dir.filePath(kDatabaseFile));
    writeMillionContactsDatabase(dir.filePath(kMillionContactsFile));
    const QString statistics = dir.filePath(kStatisticsFile);
    writeStatisticsDatabase(statistics);
    if (onCluster())
        writeClusterFixtures(dir.filePath(kDatabaseFile), dir.filePath(kMillionContactsFile), statistics);
    const auto writeStatements = [&dir](const SqlDialect& dialect, const QString& suffix) {
        for (RecordList which : kRecordLists) {
            const ListCase list = listCase(which, dialect);
            writeText(dir.filePath(list.name + suffix),
                      literalStatement(list.statement.select({QStringLiteral("*")}), dialect) + ";\n");
        }
        for (ContactSearch which : kContactSearches) {
            const SearchCase search = searchCase(which, dialect);
            writeText(dir.filePath(search.name + suffix),
                      literalStatement(search.statement, dialect) + ";\n");
        }
        writeText(dir.filePath(kStatisticsStatements + suffix), statisticsStatementsText(dialect));
    };
    // SQLite statements are always written; the PostgreSQL ones and the slow-line actions are
    // written only with a cluster.
    writeStatements(sqliteDialect(), QStringLiteral(".sql"));
    if (onCluster()) {
        writeStatements(postgresqlDialect(), QStringLiteral(".postgresql.sql"));
        for (LineAction action : kLineActions)
            writeText(dir.filePath(lineCase(action).name + QStringLiteral(".postgresql.sql")),
                      shownStatements(action));
    }
}

} // namespace parlumo::bench
