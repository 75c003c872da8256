// The repositories of the replies, the phrases, the media tasks and their progress logs, each on a
// real file: what they store, and what their lists select for an account.
#include "database/database.h"
#include "records/media_task_lists.h"
#include "records/opt_out_list.h"
#include "records/phrase_book.h"
#include "records/progress_logs.h"
#include "records/reply_log.h"

#include "tests/support/engines.h"
#include "tests/support/folder_fixture.h"

namespace parlumo {
namespace {

class RepositoryTest : public test::ProgramFolderTest {
protected:
    RepositoryTest() : database(databaseLocation()) {}

    // The listed fields of every row a statement selects, "a|b|...", in its order.
    QStringList listed(const ListStatement& list, const QStringList& fields) {
        Rows rows = database.read(list.select(fields));
        QStringList result;
        while (rows.next()) {
            QStringList values;
            for (const QString& field : fields)
                values << rows.value(field).toString();
            result << values.join('|');
        }
        return result;
    }

    Database database;
};

PARLUMO_ON_BOTH_ENGINES(RepositoryTest);
// The account's replies, newest first, with the name its own address book holds and the opt-out
// mark; a search is literal and case-sensitive.
TEST_F(RepositoryTest, RepliesListWithNamesAndMarksAndSearchLiterally) {
    ReplyLog replies(database);
    replies.add(" demo ", {"13800000001", "Hello 100%", "1069", "ignored"}, "2026-01-02 03:04:05");
    replies.add("demo", {"13800000002", "退订", "1069", ""}, "2026-01-02 03:04:06");
    replies.add("other", {"13800000001", "theirs", "1069", ""}, "2026-01-02 03:04:07");
    database.execute(
        SqlText("insert into telbook (mobno, tname, uid) values ('13800000001', '张三', 'demo')"));
    OptOutList(database, "demo").add({"13800000002"});

    const QStringList fields{"mobno", "msg", "intime", "tname", "optout"};
    EXPECT_EQ(listed(ReplyLog::all("demo"), fields),
              (QStringList{"13800000002|退订|2026-01-02 03:04:06||已退订",
                           "13800000001|Hello 100%|2026-01-02 03:04:05|张三|"}));
    EXPECT_EQ(listed(ReplyLog::search("demo", ReplySearch::ByText, "100%"), {"mobno"}),
              QStringList{"13800000001"});
    EXPECT_TRUE(listed(ReplyLog::search("demo", ReplySearch::ByText, "hello"), {"mobno"}).isEmpty());
    EXPECT_EQ(listed(ReplyLog::search("demo", ReplySearch::ByNumber, "0002"), {"mobno"}),
              QStringList{"13800000002"});

    Rows newest = database.read(ReplyLog::all("demo").select({"bid"}));
    ASSERT_TRUE(newest.next());
    replies.remove(newest.value("bid").toLongLong());
    EXPECT_EQ(listed(ReplyLog::all("demo"), {"mobno"}), QStringList{"13800000001"});
}

// The account sees its own phrases and the shared ones of "guest"; deleting a category takes the
// account's own phrases filed directly in it and leaves the guest's.
TEST_F(RepositoryTest, PhrasesOfTheAccountAndTheGuest) {
    PhraseBook mine(database, " demo ");
    PhraseBook guest(database, "guest");
    mine.add("first", 1);
    guest.add("shared", 1);
    PhraseBook(database, "other").add("theirs", 1);
    mine.add("elsewhere", 2);
    mine.add("50%_off", 2);

    const auto texts = [](const QList<Phrase>& phrases) {
        QStringList result;
        for (const Phrase& phrase : phrases)
            result << phrase.text;
        return result;
    };
    EXPECT_EQ(texts(mine.newest()), (QStringList{"50%_off", "elsewhere", "shared", "first"}));
    EXPECT_EQ(texts(mine.inCategory(1)), (QStringList{"shared", "first"}));
    EXPECT_EQ(texts(mine.inCategory(0)).size(), 4);
    // Literal: "e%" is in no phrase, though "elsewhere" and "shared" hold an "e" followed by more.
    EXPECT_EQ(texts(mine.search("e%")), QStringList());
    EXPECT_EQ(texts(mine.search(" %_ ")), QStringList{"50%_off"});
    EXPECT_EQ(texts(mine.search("")).size(), 4);

    mine.removeCategory(1);
    EXPECT_EQ(texts(mine.inCategory(1)), QStringList{"shared"});
    EXPECT_EQ(texts(mine.own()), (QStringList{"elsewhere", "50%_off"}));
    mine.remove(mine.own().first().id);
    EXPECT_EQ(texts(mine.own()), QStringList{"50%_off"});
}

// A voice task's texts are stored without surrounding blanks and control characters, charged
// "0" and "成功"; the date-range list holds the account's tasks strictly inside the days.
TEST_F(RepositoryTest, VoiceTasksAndTheirDateRange) {
    MediaTaskLists lists(database);
    lists.add(VoiceTask{
        " demo ", " V1\r\n", "1", " 2", "13800000001,13800000002", " 您好 ", " a.wav ", "lin@desk-7"});
    lists.add(VoiceTask{"other", "V2", "1", "1", "13800000003", "", ""});
    EXPECT_EQ(listed({SqlText("select * from vlist"), "vid"},
                     {"uid", "snum", "fcount", "tmoney", "vtxt", "vfile", "tag", "operator"}),
              (QStringList{"demo|V1|2|0|您好|a.wav|成功|lin@desk-7", "other|V2|1|0|||成功|"}));
    const QDate today = QDate::currentDate();
    EXPECT_EQ(
        listed(MediaTaskLists::inDays(MediaTaskKind::Voice, "demo", today.addDays(-1), today), {"snum"}),
        QStringList{"V1"});
    EXPECT_TRUE(
        listed(MediaTaskLists::inDays(MediaTaskKind::Voice, "demo", today.addDays(1), today.addDays(2)),
               {"snum"})
            .isEmpty());
    EXPECT_TRUE(listed(MediaTaskLists::inDays(MediaTaskKind::Mms, "demo", today.addDays(-1), today), {"snum"})
                    .isEmpty());
}

// Each log keeps a task's numbers in its own number field; a task's list holds its rows alone,
// newest first.
TEST_F(RepositoryTest, ProgressLogsKeepEachTasksRows) {
    ProgressLogs logs(database);
    logs.add(ProgressLogKind::Voice, "T1", {"13800000001", "35", "0.2", "接通"});
    logs.add(ProgressLogKind::Voice, "T1", {"13800000002", "0", "0", "未接"});
    logs.add(ProgressLogKind::Voice, "T2", {"13800000003", "1", "0.1", "接通"});
    logs.add(ProgressLogKind::Fax, "T1", {"01062345678", "1", "0.5", "成功"});
    EXPECT_EQ(listed(ProgressLogs::ofTask(ProgressLogKind::Voice, "T1"), {"vno", "flong", "tmoney", "tag"}),
              (QStringList{"13800000002|0|0|未接", "13800000001|35|0.2|接通"}));
    EXPECT_EQ(listed(ProgressLogs::ofTask(ProgressLogKind::Fax, "T1"),
                     {ProgressLogs::numberField(ProgressLogKind::Fax), "tag"}),
              QStringList{"01062345678|成功"});
}

} // namespace
} // namespace parlumo
