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

class ServerTeamLineTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        if (!test::onPostgresql())
            GTEST_SKIP() << "the file has no line to cut";
        const DatabaseLocation direct = databaseLocation();
        proxy_.emplace(direct.ports.first());
        DatabaseLocation throughProxy = direct;
        throughProxy.ports = {proxy_->port()};
        Seams seams;
        auto messages = std::make_unique<test::RecordingMessageBoxes>();
        messages_ = messages.get();
        seams.messages = std::move(messages);
        seams.fileDialogs = std::make_unique<test::RecordingFileDialogs>();
        seams.shell = std::make_unique<test::RecordingShell>();
        seams.clock = std::make_unique<test::ManualClock>();
        program_ =
            std::make_unique<Program>(folder(), std::move(seams), ScreenBuild::AllAtOnce, throughProxy);
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return program_->services().changes->listening(); }, kNoticedWithin));
    }
    // The proxy's end ends what still waits on the cut line, so the program's workers can stop.
    void TearDown() override {
        proxy_.reset();
        program_.reset();
    }

    TForm2& main() { return *program_->screens().Form2; }
    // The labels of the main window that say the database is lost, shown or not.
    QList<QLabel*> lostNotes() {
        QList<QLabel*> notes;
        for (QLabel* label : main().findChildren<QLabel*>())
            if (label->text() == kLost)
                notes << label;
        return notes;
    }

    std::optional<test::TcpProxy> proxy_;
    test::RecordingMessageBoxes* messages_ = nullptr;
    std::unique_ptr<Program> program_;
};

TEST_F(ServerTeamLineTest, TheMainWindowSaysOnceThatTheDatabaseIsLostUntilItIsBack) {
    main().show();
    auto* dbstate = child<QLabel>(main(), "dbstate");
    EXPECT_FALSE(dbstate->isVisible());

    proxy_->cut();
    ASSERT_TRUE(QTest::qWaitFor([dbstate] { return dbstate->isVisible(); }, kNoticedWithin));
    EXPECT_EQ(dbstate->text(), kLost);
    EXPECT_EQ(lostNotes(), QList<QLabel*>{dbstate});
    EXPECT_TRUE(messages_->shown.isEmpty());

    proxy_->restore();
    ASSERT_TRUE(QTest::qWaitFor([dbstate] { return !dbstate->isVisible(); }, kNoticedWithin));
    EXPECT_TRUE(program_->services().changes->reachable());
    EXPECT_TRUE(messages_->shown.isEmpty());
}

} // namespace
} // namespace parlumo
