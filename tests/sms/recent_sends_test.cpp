#include "sms/recent_sends.h"

#include "core/unsaved_journal.h"
#include "database/database.h"
#include "records/sent_log.h"
#include "tests/support/engines.h"
#include "tests/support/test_database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace parlumo {
namespace {

const QDateTime kNow(QDate(2026, 3, 2), QTime(12, 0, 0));

QString before(qint64 seconds) {
    return kNow.addSecs(-seconds).toString("yyyy-MM-dd HH:mm:ss");
}

SentBatch
batch(const QString& numbers, const QString& text, const QString& time, const QString& tag = "成功") {
    return SentBatch{"demo", numbers, 1, text, tag, 1, "0.08", "lin@desk-7", newBatchKey(), time};
}

SendGroup group(const QString& text, const QStringList& numbers) {
    return SendGroup{text, NumberItems(numbers), static_cast<int>(numbers.size()), 1};
}

// The numbers among `candidates` that the set holds; it must hold no other.
QSet<QString> held(const NumberSet& named, const QStringList& candidates) {
    QSet<QString> found;
    for (const QString& number : candidates)
        if (named.contains(number))
            found.insert(number);
    EXPECT_EQ(named.size(), found.size()) << "numbers named beside the candidates";
    return found;
}

class RecentSendsTest : public ::testing::Test {
protected:
    RecentSendsTest()
        : db(test::onPostgresql() ? test::newClusterDatabase()
                                  : DatabaseLocation::file(dir.filePath("db.db"))) {
        db.createIfMissing();
    }
    ~RecentSendsTest() override { workers.stop(); }

    QTemporaryDir dir;
    Database db;
    Workers workers{1};
    UnsavedJournal journal{dir.filePath(UnsavedJournal::fileName()), workers, db};
};

PARLUMO_ON_BOTH_ENGINES(RecentSendsTest);
// A number counts when it received the same text in an accepted batch 24 hours before or later.
TEST_F(RecentSendsTest, NumbersSentTheSameTextWithinADay) {
    const QString text = QString::fromUtf8("会议改到明天");
    const struct {
        const char* what;
        SentBatch sent;
        bool named;
    } cases[] = {
        {"23:59:59 ago", batch("13800000001", text, before(kRecentSendSeconds - 1)), true},
        {"24:00:00 ago", batch("13800000001", text, before(kRecentSendSeconds)), true},
        {"24:00:01 ago", batch("13800000001", text, before(kRecentSendSeconds + 1)), false},
        {"another text", batch("13800000001", text + "!", before(60)), false},
        {"a failed batch", batch("13800000001", text, before(60), "失败"), false},
        {"another account",
         SentBatch{"other", "13800000001", 1, text, "成功", 1, "", "", newBatchKey(), before(60)},
         false},
        {"among others in its batch", batch("13900000001,13800000001,13900000002", text, before(60)), true},
        {"another number of its batch", batch("13900000001,138000000011", text, before(60)), false},
    };
    for (const auto& c : cases) {
        db.execute(SqlText("delete from send"));
        SentLog(db).add(c.sent);
        const NumberSet named =
            recentlySentNumbers(db, &journal, "demo", {group(text, {" 13800000001", "13700000001"})}, kNow);
        EXPECT_EQ(held(named, {"13800000001", "13700000001"}),
                  c.named ? QSet<QString>{"13800000001"} : QSet<QString>{})
            << c.what;
    }
}

// A batch kept aside while the database was away counts as sent, by the same rule.
TEST_F(RecentSendsTest, BatchesKeptAsideCount) {
    const QString text = "hello";
    ASSERT_TRUE(journal.keep(batch("13800000001,13800000002", text, before(kRecentSendSeconds - 1))));
    ASSERT_TRUE(journal.keep(batch("13800000003", text, before(kRecentSendSeconds + 1))));
    ASSERT_TRUE(journal.keep(batch("13800000004", "other", before(60))));
    const QStringList numbers{"13800000001", "13800000002", "13800000003", "13800000004"};
    EXPECT_EQ(held(recentlySentNumbers(db, &journal, "demo", {group(text, numbers)}, kNow), numbers),
              (QSet<QString>{"13800000001", "13800000002"}));
}

// A merged text is compared per number with the text that number gets now; a text is compared by
// the 255 characters the sent log keeps of it.
TEST_F(RecentSendsTest, MergedAndLongTexts) {
    SentLog log(db);
    log.add(batch("13800000001", QString::fromUtf8("张三，你好"), before(60)));
    log.add(batch("13800000002", QString::fromUtf8("张三，你好"), before(60)));
    const QString longText = QString(300, QChar('x'));
    log.add(batch("13800000003", longText, before(60)));
    const QList<SendGroup> groups{group(QString::fromUtf8("张三，你好"), {"13800000001"}),
                                  group(QString::fromUtf8("李四，你好"), {"13800000002"}),
                                  group(longText.left(255) + "y", {"13800000003"})};
    EXPECT_EQ(held(recentlySentNumbers(db, &journal, "demo", groups, kNow),
                   {"13800000001", "13800000002", "13800000003"}),
              (QSet<QString>{"13800000001", "13800000003"}));
}

// A number is found in its batch as the very string it is there: a leading "+" or zero, letters,
// or more digits than a mobile number has must all be the same, and the digits around them too.
TEST_F(RecentSendsTest, NumbersAreMatchedAsTheSameStrings) {
    const QString text = "hello";
    SentLog(db).add(batch(
        "+8613800000001,013800000002,1380000000a,12345678901234567890,123456789012345678", text, before(60)));
    const QStringList numbers{"+8613800000001",
                              "8613800000001",
                              "013800000002",
                              "13800000002",
                              "1380000000a",
                              "1380000000A",
                              "12345678901234567890",
                              "2345678901234567890",
                              "1234567890123456789",
                              "123456789012345678",
                              "23456789012345678"};
    EXPECT_EQ(
        held(recentlySentNumbers(db, &journal, "demo", {group(text, numbers)}, kNow), numbers),
        (QSet<QString>{
            "+8613800000001", "013800000002", "1380000000a", "12345678901234567890", "123456789012345678"}));
}

} // namespace
} // namespace parlumo
