// A program on a team database whose line is cut without a refusal and restored: the main window
// says once that the connection is lost and being reconnected, and stops saying it once it is back.
#include "app/program.h"
#include "main_window/main_window.h"
#include "tests/support/program_fixture.h"
#include "tests/support/tcp_proxy.h"
#include "tests/support/test_database.h"

#include <QLabel>
#include <QTest>

namespace parlumo {
namespace {

// The watchdog's promise (a loss noticed, a return taken up), not a speed goal.
constexpr int kNoticedWithin = 15000;

const QString kLost = QStringLiteral("数据库连接中断，正在重连…");

class ServerTeamLineTest : public test::ProgramTest {
protected:
    void SetUp() override {
        if (!test::onPostgresql())
            GTEST_SKIP() << "the file has no line to cut";
        const DatabaseLocation direct = databaseLocation();
        proxy_.emplace(direct.ports.first());
        reachedAt = direct;
        reachedAt->ports = {proxy_->port()};
        ASSERT_TRUE(QTest::qWaitFor([this] { return services().changes->listening(); }, kNoticedWithin));
    }
    // The proxy's end ends what still waits on the cut line, so the program's workers can stop.
    void TearDown() override { proxy_.reset(); }

    TForm2& main() { return *screens().mainWindow; }
    // The labels of the main window that say the database is lost, shown or not.
    QList<QLabel*> lostNotes() {
        QList<QLabel*> notes;
        for (QLabel* label : main().findChildren<QLabel*>())
            if (label->text() == kLost)
                notes << label;
        return notes;
    }

    std::optional<test::TcpProxy> proxy_;
};

TEST_F(ServerTeamLineTest, TheMainWindowSaysOnceThatTheDatabaseIsLostUntilItIsBack) {
    main().show();
    auto* dbstate = child<QLabel>(main(), "dbstate");
    EXPECT_FALSE(dbstate->isVisible());

    proxy_->cut();
    ASSERT_TRUE(QTest::qWaitFor([dbstate] { return dbstate->isVisible(); }, kNoticedWithin));
    EXPECT_EQ(dbstate->text(), kLost);
    EXPECT_EQ(lostNotes(), QList<QLabel*>{dbstate});
    EXPECT_TRUE(messages->shown.isEmpty());

    proxy_->restore();
    ASSERT_TRUE(QTest::qWaitFor([dbstate] { return !dbstate->isVisible(); }, kNoticedWithin));
    EXPECT_TRUE(services().changes->reachable());
    EXPECT_TRUE(messages->shown.isEmpty());
}

} // namespace
} // namespace parlumo
