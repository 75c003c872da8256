// parlumo-outbox run as a real process against the in-process simulator, on the database file or
// the team's database: a drain logged with the daemon's name, a stop signal in the middle of a
// drain, and what stops it before it drains.
#include "core/settings.h"
#include "database/database.h"
#include "database/transaction.h"
#include "tests/support/engines.h"
#include "tests/support/folder_fixture.h"
#include "tests/support/sim_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QSysInfo>
#include <QThread>
#include <csignal>

namespace parlumo {
namespace {

constexpr const char* kGatewayPath = "/sys_port/gateway/index.asp";

QString number(int n) {
    return QStringLiteral("138%1").arg(n, 8, 10, QLatin1Char('0'));
}

class OutboxCommandTest : public test::ProgramFolderTest {
protected:
    OutboxCommandTest() : database(databaseLocation()) {
        sim.start(0);
        Settings settings(file("ovarn.ini"));
        settings.WriteSetting("service", "host", QString::fromStdString(sim.baseUrl()));
        settings.WriteSetting("login", "uid", "demo");
        settings.WriteSetting("login", "pwd", "demo2026");
        const DatabaseLocation location = databaseLocation();
        if (location.onServer()) {
            QStringList ports;
            for (const int port : location.ports)
                ports << QString::number(port);
            settings.WriteSetting("database", "engine", "postgresql");
            settings.WriteSetting("database", "host", location.hosts.join(','));
            settings.WriteSetting("database", "port", ports.join(','));
            settings.WriteSetting("database", "name", location.name);
            settings.WriteSetting("database", "user", location.user);
        }
        database.createIfMissing();
    }

    // `count` rows of each text.
    void queue(const QStringList& texts, int count) {
        Transaction transaction(database);
        QSqlQuery insert = database.prepare("insert into outbox (number, text) values (?,?)");
        for (const QString& text : texts)
            for (int n = 0; n < count; ++n)
                database.run(insert, {number(n), text});
        transaction.commit();
    }
    void start(const QStringList& arguments) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(name);
        process.setProcessEnvironment(environment);
        process.start(PARLUMO_OUTBOX_EXECUTABLE, QStringList{"--home", folder()} + arguments);
        ASSERT_TRUE(process.waitForStarted(10000));
    }
    int finish() {
        EXPECT_TRUE(process.waitForFinished(120000));
        err = QString::fromUtf8(process.readAllStandardError());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    qint64 rowsOf(const QString& status) {
        QSqlQuery q = database.execute(SqlText("select count(*) from outbox where status=").value(status));
        return q.next() ? q.value(0).toLongLong() : -1;
    }
    // The numbers of the sent log's rows, and the operator of each, in order.
    QStringList logged(QStringList* operators = nullptr) {
        QSqlQuery q = database.execute(SqlText("select mobno, operator from send order by sid"));
        QStringList numbers;
        while (q.next()) {
            numbers << q.value(0).toString();
            if (operators)
                *operators << q.value(1).toString();
        }
        return numbers;
    }
    QStringList posted() const {
        QStringList to;
        for (const sim::RecordedRequest& r : test::requestsTo(sim, kGatewayPath))
            for (const sim::NamedValue& p : r.params)
                if (p.name == "to")
                    to << QString::fromStdString(p.value);
        return to;
    }

    sim::Simulator sim;
    Database database;
    QProcess process;
    QString err;
};

PARLUMO_ON_BOTH_ENGINES(OutboxCommandTest);

// 6001 rows of one text go out in posts of 5000 and 1001, each logged by the daemon.
TEST_F(OutboxCommandTest, DrainsTheDueRowsInPostsOf5000LoggedWithTheDaemonsName) {
    queue({"会议改到明天上午九点"}, 6001);
    start({"--once"});

    EXPECT_EQ(finish(), 0) << err.toStdString();

    EXPECT_EQ(rowsOf("sent"), 6001);
    QStringList operators;
    EXPECT_EQ(logged(&operators), posted());
    EXPECT_EQ(posted().size(), 2);
    EXPECT_EQ(posted().value(0).count(','), 4999);
    EXPECT_EQ(operators, QStringList(2, "parlumo-outbox@" + QSysInfo::machineHostName()));
    EXPECT_TRUE(err.contains("<6>parlumo.sms: batch")) << err.toStdString();
}

// SIGTERM while a post waits for its answer: the post is answered and logged, nothing after it
// goes, and the process ends with 0.
TEST_F(OutboxCommandTest, AStopSignalEndsAfterTheBatchOnItsWay) {
    queue({"第一条", "第二条", "第三条"}, 3);
    sim::ScriptedReply slow;
    slow.delay = std::chrono::milliseconds(1500);
    sim.script(kGatewayPath, slow);
    start({"--poll", "1"});
    // Waits for the first batch to be marked posting, its post on its way.
    QElapsedTimer waited;
    waited.start();
    while (rowsOf("posting") == 0 && waited.elapsed() < 60000 && process.state() == QProcess::Running)
        QThread::msleep(20);
    ASSERT_EQ(rowsOf("posting"), 3);
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);

    EXPECT_EQ(finish(), 0) << err.toStdString();

    EXPECT_EQ(posted().size(), 1);
    EXPECT_EQ(logged(), posted());
    EXPECT_EQ(rowsOf("sent"), 3);
    EXPECT_EQ(rowsOf("queued"), 6);
}

// What stops the daemon before it claims a row, with its exit code and nothing sent.
TEST_F(OutboxCommandTest, ASettingOrArgumentThatCannotWorkStopsItBeforeAnyClaim) {
    const struct {
        const char* what;
        const char* section;
        const char* key;
        const char* value;
        QStringList arguments;
        int exit;
    } cases[] = {
        {"a poll of no seconds", "login", "pwd", "demo2026", {"--poll", "0"}, 2},
        {"no remembered password", "login", "pwd", "", {"--once"}, 3},
        {"quiet hours of another shape", "outbox", "quiet_hours", "night", {"--once"}, 3},
        {"a password the service refuses", "login", "pwd", "wrong", {"--once"}, 4},
    };
    queue({"t"}, 1);
    for (const auto& c : cases) {
        Settings settings(file("ovarn.ini"));
        const QString before = settings.ReadSetting(c.section, c.key);
        settings.WriteSetting(c.section, c.key, c.value);
        start(c.arguments);

        EXPECT_EQ(finish(), c.exit) << c.what << ": " << err.toStdString();
        EXPECT_EQ(rowsOf("queued"), 1) << c.what;
        settings.WriteSetting(c.section, c.key, before);
    }
    EXPECT_EQ(posted(), QStringList());
}

} // namespace
} // namespace parlumo
