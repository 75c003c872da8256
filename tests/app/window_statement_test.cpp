// A walk through the screens' database actions, and the program's start, on a team database
// across a slow line (50 ms each way, through the tests' proxy), with "parlumo.stall" on: the
// window's thread runs no statement itself, so none of them holds the window for an exchange with
// the server.
#include "app/program.h"
#include "app/remaining_screens.h"
#include "contacts/address_book_screen.h"
#include "database/database.h"
#include "database/sql_dialect.h"
#include "dialogs/opt_out_dialog.h"
#include "grids/record_grid.h"
#include "login/login_screen.h"
#include "main_window/main_window.h"
#include "memo/number_memo_edit.h"
#include "sms/phrase_edit_dialog.h"
#include "sms/phrase_screen.h"
#include "sms/replies_screen.h"
#include "sms/sent_log_screen.h"
#include "statistics/statistics_screen.h"
#include "tests/support/program_fixture.h"
#include "tests/support/tcp_proxy.h"
#include "tests/support/test_database.h"
#include "trees/tree_utils.h"

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <chrono>

namespace parlumo {
namespace {

using namespace std::chrono_literals;

// Filled by keepWindowStatements with the stall messages about statements run on the window's
// thread; watch empties it.
QStringList windowStatements;

// Other categories and other parlumo.stall messages are dropped, so the list holds only statements
// run on the window's thread.
void keepWindowStatements(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (QByteArray(context.category) == "parlumo.stall" &&
        message.startsWith(QStringLiteral("the database used on the window's thread")))
        windowStatements << message;
}

// Puts a proxy between the program and PostgreSQL and makes the program connect through it. Each
// way through the proxy is slowed, so a statement run on the window's thread would hold the window
// for a full round trip.
class ServerWindowStatementTest : public test::ProgramTest {
protected:
    void SetUp() override {
        if (!test::onPostgresql())
            GTEST_SKIP() << "the file is on this computer: no line to wait on";
        const DatabaseLocation direct = databaseLocation();
        proxy_.emplace(direct.ports.first());
        reachedAt = direct;
        reachedAt->ports = {proxy_->port()};
        proxy_->setDelay(50ms, 50ms);
        // The handler is installed here, but the category's debug output stays off until watch is
        // called, so statements run before the watch are not collected.
        previous_ = qInstallMessageHandler(keepWindowStatements);
    }
    // From here on, every statement of the window's thread is kept.
    static void watch() {
        windowStatements.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("parlumo.stall.debug=true"));
    }
    void TearDown() override {
        // A skipped test returns from SetUp before the proxy or the handler is set, so there is
        // nothing to undo.
        if (!proxy_)
            return;
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(previous_);
        proxy_.reset();
    }

    // A few rows of every kind the walk lists, written straight to the server.
    static void fill(const DatabaseLocation& location) {
        Database database(location);
        // fill writes through its own connection to the location it is given; the walk test passes
        // the direct location, so these inserts do not go through the proxy.
        database.verify();
        for (int i = 0; i < 3; ++i) {
            // With i from 0 to 2 this inserts 13800000000/客户0 through 13800000002/客户2, all in
            // group 0; the search for 客户 finds them all.
            database.execute(SqlText("insert into telbook (uid,tid,mobno,tname) values ('demo',0,")
                                 .value(QStringLiteral("1380000000%1").arg(i))
                                 .add(",")
                                 .value(QStringLiteral("客户%1").arg(i))
                                 .add(")"));
            database.execute(SqlText("insert into mbsms (uid,tid,msg) values ('demo',0,")
                                 .value(QStringLiteral("短语%1").arg(i))
                                 .add(")"));
        }
        // Frees this thread's connection once the rows are written.
        database.releaseThreadConnection();
    }

    // Runs the events until no object of the screen's window is reading or writing.
    static void settle(QWidget& screen) { test::waitUntilShown(&screen); }
    static TTreeUtils& treeOf(QWidget& screen) { return *screen.findChild<TTreeUtils*>(); }
    // Adds a group, selects it, renames it and deletes it. Each step is settled before the next,
    // because the next step needs the result of the one before. After the add, MaxNodeId is taken
    // as the new group's id.
    static void addAndDeleteAGroup(QWidget& screen, test::RecordingMessageBoxes& messages) {
        TTreeUtils& tree = treeOf(screen);
        tree.acAdd()->trigger();
        settle(screen);
        const int added = tree.MaxNodeId();
        ASSERT_GT(added, 0);
        tree.tree()->setCurrentItem(tree.findNode(added));
        settle(screen);
        tree.RenameNode(QStringLiteral("改名"), tree.findNode(added));
        settle(screen);
        // The delete asks for confirmation; the queued Yes answers it.
        messages.answers = {MessageButton::Yes};
        tree.acDelete()->trigger();
        settle(screen);
    }

    std::optional<test::TcpProxy> proxy_;
    QtMessageHandler previous_ = nullptr;
};

TEST_F(ServerWindowStatementTest, TheScreensDatabaseActionsRunNoStatementOnTheWindowsThread) {
    fill(databaseLocation());
    services().account->change([](AccountFields& a) { a.uid = QStringLiteral("demo"); });
    // Started after fill and the account change, so only the screens' own actions are collected.
    watch();
    TForm4& book = *screens().addressBook;
    book.show();
    settle(book);
    child<QLineEdit>(book, "keystr")->setText(QStringLiteral("客户"));
    child<QPushButton>(book, "btsch")->click();
    settle(book);
    addAndDeleteAGroup(book, *messages);
    RecordGrid& contacts = *book.findChild<RecordGrid*>();
    child<QPushButton>(book, "btadd")->click();
    settle(book);
    RecordListModel& rows = contacts.model();
    // The add button puts the new row at the end of the model.
    const int added = rows.rowCount() - 1;
    rows.setData(rows.index(added, rows.columnOf(QStringLiteral("mobno"))), QStringLiteral("13900000009"));
    contacts.postOrCancel();
    settle(book);
    // The number must still be there after the store has settled, so the row was posted and not
    // cancelled.
    EXPECT_EQ(rows.value(added, QStringLiteral("mobno")).toString(), QStringLiteral("13900000009"));
    book.hide();

    TForm5& phrases = *screens().phrases;
    phrases.show();
    settle(phrases);
    child<QLineEdit>(phrases, "keystr")->setText(QStringLiteral("短语"));
    child<QPushButton>(phrases, "btschsfw34234")->click();
    settle(phrases);
    EXPECT_EQ(child<QTableWidget>(phrases, "DBGrid1")->rowCount(), 3);
    child<QPushButton>(phrases, "btde")->click();
    settle(phrases);
    addAndDeleteAGroup(phrases, *messages);
    TForm10& newPhrase = *screens().phraseEdit;
    newPhrase.openFor(0);
    child<QPlainTextEdit>(newPhrase, "DBMemo1")->setPlainText(QStringLiteral("新短语"));
    child<QPushButton>(newPhrase, "btadd")->click();
    settle(newPhrase);
    newPhrase.reject();
    phrases.hide();

    TForm8& sent = *screens().sentLog;
    sent.show();
    settle(sent);
    child<QPushButton>(sent, "btsch")->click();
    settle(sent);
    // Ctrl+End moves to the last row of the sent log.
    QTest::keyClick(child<QTableView>(sent, "wwDBGrid1"), Qt::Key_End, Qt::ControlModifier);
    settle(sent);
    sent.hide();

    TForm6& replies = *screens().replies;
    replies.show();
    settle(replies);
    replies.hide();

    StatisticsScreen& statistics = *screens().statistics;
    statistics.show();
    settle(statistics);
    statistics.hide();

    OptOutDialog optOuts(services());
    optOuts.show();
    settle(optOuts);
    optOuts.mob->setPlainText(QStringLiteral("13800000001"));
    optOuts.btsaveClick();
    settle(optOuts);

    // The whole walk ran no statement on this thread.
    EXPECT_TRUE(windowStatements.isEmpty()) << windowStatements.join('\n').toStdString();

    // The watch does see a statement that this thread runs.
    services().database->execute(SqlText("select 1"));
    // The control case: exactly one message, which shows that the handler and the filter do
    // collect statements.
    EXPECT_EQ(windowStatements.size(), 1) << windowStatements.join('\n').toStdString();
}

// Another program changing the layout of the database: its transaction holds the lock that every
// layout change takes, on a connection of its own, until it commits.
class LayoutChangeElsewhere {
public:
    // Opens its own QPSQL connection to the location given, here the direct one, and runs the
    // dialect's statements that begin a write. By the class comment these take the layout lock and
    // keep their transaction open until commit.
    explicit LayoutChangeElsewhere(const DatabaseLocation& at) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), kConnection);
        db.setHostName(at.hosts.first());
        db.setPort(at.ports.first());
        db.setUserName(at.user);
        db.setDatabaseName(at.name);
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
        for (const QString& statement : postgresqlDialect().beginWriting())
            run(statement);
    }
    ~LayoutChangeElsewhere() {
        // database(kConnection, false) looks up the connection without opening it; the connection
        // is closed before it is removed.
        QSqlDatabase::database(kConnection, false).close();
        QSqlDatabase::removeDatabase(kConnection);
    }
    // Whether another connection waits for the lock.
    bool awaited() {
        // An advisory lock that is not granted in this database means another session is waiting
        // for it.
        return run(QStringLiteral(
                       "select 1 from pg_locks where locktype = 'advisory' and not granted and "
                       "database = (select oid from pg_database where datname = current_database())"))
            .next();
    }
    void commit() { run(QStringLiteral("COMMIT")); }

private:
    static inline const QString kConnection = QStringLiteral("layout-change-elsewhere");
    QSqlQuery run(const QString& statement) {
        QSqlQuery query(QSqlDatabase::database(kConnection, false));
        // A failed statement fails the test, but its query is still returned.
        EXPECT_TRUE(query.exec(statement)) << query.lastError().text().toStdString();
        return query;
    }
};

// The start on a new team database: its layout is made on a worker while the login screen answers
// (here it waits for another program's layout change too); a login accepted meanwhile is held,
// says so, and enters the main window once the database is ready.
TEST_F(ServerWindowStatementTest, TheStartPreparesTheDatabaseOnAWorkerAndHoldsALoginUntilItIsReady) {
    // Holds the layout lock while the program prepares the new database.
    LayoutChangeElsewhere elsewhere(databaseLocation());
    build = ScreenBuild::LoginScreenFirst;
    watch();
    buildRemainingScreensOnceShown(program());
    TForm1& login = *screens().login;
    QImage background(8, 8, QImage::Format_RGB32);
    background.fill(Qt::white);
    // Saves a small white picture as the login screen's background before the screen is shown.
    ASSERT_TRUE(background.save(file("loginbg.bmp"), "BMP"));
    login.show();
    // Waits, up to 30 s, until the program's preparation is blocked on the lock held here.
    ASSERT_TRUE(QTest::qWaitFor([&elsewhere] { return elsewhere.awaited(); }, 30000));
    child<QCheckBox>(login, "CheckBox2")->click();
    child<QPushButton>(login, "LbSpeedButton2")->click();
    // The login is held: the other screens are not built, the login screen stays up, its button is
    // off and its status line says to wait.
    EXPECT_FALSE(program().remainingScreensBuilt());
    EXPECT_TRUE(login.isVisible());
    EXPECT_FALSE(child<QPushButton>(login, "LbSpeedButton2")->isEnabled());
    EXPECT_EQ(child<QLabel>(login, "status")->text(), QStringLiteral("正在打开数据库，请稍候……"));
    EXPECT_TRUE(messages->shown.isEmpty());

    // Committing frees the lock, and the preparation that was waiting goes on.
    elsewhere.commit();
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return screens().mainWindow && screens().mainWindow->isVisible(); }, 60000));
    EXPECT_FALSE(login.isVisible());
    // Exactly one box is shown after the login, the notice that a guest account is in use.
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_TRUE(messages->shown[0].text.startsWith(QStringLiteral("您使用的是来宾账号")));
    EXPECT_TRUE(windowStatements.isEmpty()) << windowStatements.join('\n').toStdString();
    // The send table can be read, so the layout was made.
    EXPECT_TRUE(services().database->read(SqlText("select count(*) from send")).next());
}

} // namespace
} // namespace parlumo
