#include "sms/recent_sends.h"

#include "core/unsaved_journal.h"
#include "data/database.h"
#include "data/sent_log.h"
#include "tests/support/test_database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace parlumo {
namespace {

const QDateTime kNow(QDate(2026, 3, 2), QTime(12, 0, 0));

QString before(qint64 seconds) {
    return kNow.addSecs(-seconds).toString("yyyy-MM-dd HH:mm:ss");
}

SentBatch batch(const QString& numbers, const QString& text, const QString& time, const QString& tag = "成功") {
    return SentBatch{"demo", numbers, 1, text, tag, 1, "0.08", "lin@desk-7", newBatchKey(), time};
}

SendGroup group(const QString& text, const QStringList& numbers) {
    return SendGroup{text, NumberItems(numbers), static_cast<int>(numbers.size()), 1};
}

class RecentSendsTest : public ::testing::Test {
protected:
    RecentSendsTest()
        : db(test::onPostgresql() ? test::newClusterDatabase() : DatabaseLocation::file(dir.filePath("db.db"))) {
        db.createIfMissing();
    }
    ~RecentSendsTest() override { workers.stop(); }

    QTemporaryDir dir;
    Database db;
    Workers workers{1};
    UnsavedJournal journal{dir.filePath(UnsavedJournal::fileName()), workers, db};
};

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
        {"another account", SentBatch{"other", "13800000001", 1, text, "成功", 1, "", "", newBatchKey(), before(60)}, false},
        {"among others in its batch", batch("13900000001,13800000001,13900000002", text, before(60)), true},
        {"another number of its batch", batch("13900000001,138000000011", text, before(60)), false},
    };
    for (const auto& c : cases) {
        db.execute(SqlText("delete from send"));
        SentLog(db).add(c.sent);
        const QSet<QString> named = recentlySentNumbers(
            db, &journal, "demo", {group(text, {" 13800000001", "13700000001"})}, kNow);
        EXPECT_EQ(named, c.named ? QSet<QString>{"13800000001"} : QSet<QString>{}) << c.what;
    }
}

// A batch kept aside while the database was away counts as sent, by the same rule.
TEST_F(RecentSendsTest, BatchesKeptAsideCount) {
    const QString text = "hello";
    ASSERT_TRUE(journal.keep(batch("13800000001,13800000002", text, before(kRecentSendSeconds - 1))));
    ASSERT_TRUE(journal.keep(batch("13800000003", text, before(kRecentSendSeconds + 1))));
    ASSERT_TRUE(journal.keep(batch("13800000004", "other", before(60))));
    const QStringList numbers{"13800000001", "13800000002", "13800000003", "13800000004"};
    EXPECT_EQ(recentlySentNumbers(db, &journal, "demo", {group(text, numbers)}, kNow),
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
    EXPECT_EQ(recentlySentNumbers(db, &journal, "demo", groups, kNow), (QSet<QString>{"13800000001", "13800000003"}));
}

} // namespace
} // namespace parlumo
