// Screens on a team database whose line is cut without a refusal while they read or store: the
// window takes keys throughout, the main window says the connection is lost, and once the line is
// back the screen shows what it asked for, with nothing written twice.
#include "app/program.h"
#include "contacts/address_book_screen.h"
#include "database/database.h"
#include "main_window/main_window.h"
#include "sms/replies_screen.h"
#include "tests/support/program_fixture.h"
#include "tests/support/record_lists.h"
#include "tests/support/tcp_proxy.h"
#include "tests/support/test_database.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <functional>

namespace parlumo {
namespace {

// The watchdog's promise (a loss noticed, a return taken up), not a speed goal.
constexpr int kNoticedWithin = 15000;

class ServerScreensCutTest : public test::ProgramWithSimulatorTest {
protected:
    void SetUp() override {
        if (!test::onPostgresql())
            GTEST_SKIP() << "the file has no line to cut";
        const DatabaseLocation direct = databaseLocation();
        Database database(direct);
        for (int i = 1; i <= 3; ++i)
            database.execute(SqlText("insert into telbook (uid,tid,mobno,tname) values ('demo',0,")
                                 .value(QStringLiteral("1380000000%1").arg(i))
                                 .add(",")
                                 .value(QStringLiteral("客户%1").arg(i))
                                 .add(")"));
        database.releaseThreadConnection();
        proxy_.emplace(direct.ports.first());
        reachedAt = direct;
        reachedAt->ports = {proxy_->port()};
        services().account->change([](AccountFields& a) {
            a.uid = QStringLiteral("demo");
            a.pwd = QStringLiteral("demo2026");
        });
        ASSERT_TRUE(QTest::qWaitFor([this] { return services().changes->listening(); }, kNoticedWithin));
        dbstate_ = child<QLabel>(screens().mainWindow, "dbstate");
    }
    // The proxy's end ends what still waits on the cut line, so the program's workers can stop.
    void TearDown() override { proxy_.reset(); }

    // Cuts the line, and has `asked` start a read or store on it; a key typed into `box` meanwhile
    // is taken at once, and the main window says the line is lost. Then the line comes back.
    void cutDuring(const std::function<void()>& asked, QLineEdit& box) {
        proxy_->cut();
        asked();
        const QString before = box.text();
        QTest::keyClick(&box, Qt::Key_9);
        EXPECT_EQ(box.text(), before + QLatin1Char('9'));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !dbstate_->isHidden(); }, kNoticedWithin));
        EXPECT_TRUE(messages->shown.isEmpty());
        proxy_->restore();
        ASSERT_TRUE(QTest::qWaitFor([this] { return dbstate_->isHidden(); }, kNoticedWithin));
    }
    // Whether nothing of the screen's window reads, within the bound of a line's return.
    static bool settlesWithin(QWidget& screen) {
        return QTest::qWaitFor([&screen] { return !test::windowReads(&screen); }, kNoticedWithin);
    }

    std::optional<test::TcpProxy> proxy_;
    QLabel* dbstate_ = nullptr;
};

TEST_F(ServerScreensCutTest, ASearchOnACutLineListsItsContactsOnceTheLineIsBack) {
    TForm4& book = *screens().addressBook;
    book.show();
    auto* keystr = child<QLineEdit>(book, "keystr");
    auto* btsch = child<QPushButton>(book, "btsch");
    auto* grid = child<QTableView>(book, "wwDBGrid1");
    keystr->setText(QStringLiteral("客户"));

    cutDuring([btsch] { btsch->click(); }, *keystr);
    ASSERT_TRUE(settlesWithin(book));
    EXPECT_EQ(test::listedColumn(grid, QStringLiteral("号码")),
              (QStringList{"13800000001", "13800000002", "13800000003"}));

    keystr->setText(QStringLiteral("客户2"));
    btsch->click();
    ASSERT_TRUE(settlesWithin(book));
    EXPECT_EQ(test::listedColumn(grid, QStringLiteral("号码")), QStringList{"13800000002"});
    EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(ServerScreensCutTest, RepliesFetchedOnACutLineAreStoredOnceWhenItIsBack) {
    sim.addReply("demo", "13800000001", "收到");
    sim.addReply("demo", "13800000002", "好的");
    TForm6& replies = *screens().replies;
    replies.show();
    auto* keystr = child<QLineEdit>(replies, "keystr");
    auto* refresh = child<QPushButton>(replies, "LbSpeedButton1");

    cutDuring([refresh] { refresh->click(); }, *keystr);
    ASSERT_TRUE(QTest::qWaitFor([&replies] { return !replies.fetching(); }, kNoticedWithin));
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
            Rows count = services().database->read(SqlText("select count(*) from backsms"));
            return count.next() && count.value(0).toInt() >= 2;
        },
        kNoticedWithin));
    EXPECT_EQ(test::rowLines(
                  services().database->execute(SqlText("select mobno, msg from backsms order by mobno"))),
              (QStringList{QString::fromUtf8("13800000001|收到"), QString::fromUtf8("13800000002|好的")}));
    EXPECT_TRUE(messages->shown.isEmpty());
}

} // namespace
} // namespace parlumo
