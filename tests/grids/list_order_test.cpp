// The lists of the screens on the team's server, where the planner reads a large table with
// parallel workers whose rows come back in no particular order: every list still comes in the
// order of its screen, the first page, the census and every page read later alike.
#include "core/workers.h"
#include "records/address_book.h"
#include "database/database.h"
#include "records/reply_log.h"
#include "records/sent_log.h"
#include "tests/support/program_fixture.h"
#include "tests/support/record_lists.h"
#include "tests/support/test_database.h"
#include "grids/record_list_model.h"

#include <algorithm>
#include <functional>

namespace parlumo {
namespace {

// Plans with parallel workers wherever a table is read, however small: no cost for starting them
// or for handing rows over, and no index to walk in the list's order instead.
DatabaseLocation withParallelPlans(const DatabaseLocation& location) {
    for (const char* setting : {"parallel_setup_cost = 0",
                                "parallel_tuple_cost = 0",
                                "min_parallel_table_scan_size = 0",
                                "min_parallel_index_scan_size = 0",
                                "max_parallel_workers_per_gather = 4",
                                "enable_indexscan = off",
                                "enable_indexonlyscan = off",
                                "enable_bitmapscan = off"})
        EXPECT_TRUE(test::onCluster(
            QStringLiteral("ALTER DATABASE %1 SET %2").arg(location.name, QString::fromLatin1(setting))));
    return location;
}

// A listed row: its key and the name it shows (empty for lists without one).
struct Listed {
    qint64 key = 0;
    QString name;
};

class ServerListOrderTest : public test::ProgramFolderTest {
protected:
    ServerListOrderTest() : database(withParallelPlans(databaseLocation())) {}

    // Every row of the list as the model shows it, once every key is counted.
    QList<Listed> listed(const ListStatement& list, const QString& key, const QString& name) {
        RecordListConfig config;
        config.columns = {{name.isEmpty() ? key : name, QStringLiteral("列"), 10}};
        config.keyField = key;
        config.numbersField = key;
        RecordListModel model(database, workers, config);
        model.open(list);
        EXPECT_TRUE(test::readEveryRow(model));
        QList<Listed> rows;
        for (int row = 0; row < model.totalRows(); ++row)
            rows.append({model.key(row), name.isEmpty() ? QString() : model.value(row, name).toString()});
        return rows;
    }

    // The plan the server makes for the keys of the list.
    QString plan(const ListStatement& list, const QString& key) {
        Rows rows = database.read(SqlText(QStringLiteral("EXPLAIN ")).add(list.select({key})));
        QString shown;
        while (rows.next())
            shown += rows.value(0).toString() + QLatin1Char('\n');
        return shown;
    }

    Database database;
    Workers workers{1};
};

TEST_F(ServerListOrderTest, SentLogRepliesAndAddressBookComeInTheirScreensOrder) {
    // 3000 batches of the account among another account's, each stamped today; 3000 replies to
    // 500 numbers, every number held by two contacts entered "B" before "A"; 3000 more contacts
    // in three groups.
    database.execute(SqlText(QStringLiteral(
        "insert into send(uid,mobno,num,msg,tag) select case when g%4=0 then 'other' else 'a' end, "
        "'138'||g, 1, 'message '||g, '成功' from generate_series(1,4000) g")));
    database.execute(
        SqlText(QStringLiteral("insert into backsms(uid,mobno,msg,msp,intime) select 'a', "
                               "'139'||(g%500), 'reply '||g, '1069', '' from generate_series(1,3000) g")));
    for (const char* name : {"B", "A"})
        database.execute(SqlText(QStringLiteral("insert into telbook(mobno,tname,uid) select '139'||g, "))
                             .value(QString::fromLatin1(name))
                             .add(QStringLiteral(", 'a' from generate_series(0,499) g")));
    database.execute(SqlText(QStringLiteral("insert into telbook(mobno,tname,uid,tid) select '137'||g, "
                                            "'c'||g, 'a', g%3 from generate_series(1,3000) g")));
    database.execute(SqlText(QStringLiteral("ANALYZE")));

    const QDate today = QDate::currentDate();
    const auto newestFirst = [](const Listed& a, const Listed& b) { return a.key > b.key; };
    const auto oldestFirst = [](const Listed& a, const Listed& b) { return a.key < b.key; };
    const struct {
        const char* list;
        ListStatement statement;
        QString key;
        QString name;
        qsizetype rows;
        std::function<bool(const Listed&, const Listed&)> before;
    } cases[] = {
        {"sent log", SentLog::withStatus("a", QString()), "sid", {}, 3000, newestFirst},
        {"newest batches", SentLog::newest("a"), "sid", {}, 3000, newestFirst},
        {"sent log search",
         SentLog::search("a", today.addDays(-1), today, "message"),
         "sid",
         {},
         3000,
         oldestFirst},
        // A reply comes once per contact of its number, in the order of the names.
        {"replies",
         ReplyLog::all("a"),
         "bid",
         "tname",
         6000,
         [](const Listed& a, const Listed& b) {
             return a.key > b.key || (a.key == b.key && a.name < b.name);
         }},
        {"address book", AddressBook::inGroup(database.dialect(), "a", 0), "id", {}, 4000, oldestFirst},
        {"group", AddressBook::inGroup(database.dialect(), "a", 1), "id", {}, 1000, oldestFirst},
        {"address book search",
         AddressBook::search(database.dialect(), "a", true, "c1"),
         "id",
         {},
         1111,
         oldestFirst},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        const QString shown = plan(c.statement, c.key);
        EXPECT_TRUE(shown.contains("Gather")) << shown.toStdString();
        const QList<Listed> rows = listed(c.statement, c.key, c.name);
        EXPECT_EQ(rows.size(), c.rows);
        const auto wrong = std::adjacent_find(
            rows.cbegin(), rows.cend(), [&](const Listed& a, const Listed& b) { return !c.before(a, b); });
        EXPECT_EQ(wrong, rows.cend())
            << "row " << (wrong - rows.cbegin()) << " and the next are out of order";
    }
}

} // namespace
} // namespace parlumo
