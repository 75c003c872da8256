/*
 * Tests the lock that lets one copy of the program run at a time. The lock file lives in the
 * folder named by XDG_RUNTIME_DIR, so each test first points that variable at a folder of its own.
 * The first test takes the lock in this process: a second holder is refused while the first lives
 * and succeeds once it is destroyed. The other two start the real program as a child process. One
 * shows that a file left by a killed process does not block a new holder; the other shows that a
 * second start reports the running copy in its message log and exits without making its home
 * folder.
 */
#include "app/single_instance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace parlumo {
namespace {

// Points the runtime folder at a private temporary folder for one test.
class RuntimeFolder {
public:
    // dir_ is declared before previous_, so the temporary folder already exists when the body
    // points the variable at it.
    RuntimeFolder() : previous_(qgetenv("XDG_RUNTIME_DIR")) {
        qputenv("XDG_RUNTIME_DIR", dir_.path().toUtf8());
    }
    // The variable is put back in the destructor's body, before dir_ and its folder are removed.
    ~RuntimeFolder() { qputenv("XDG_RUNTIME_DIR", previous_); }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QByteArray previous_;
};

TEST(SingleInstance, SecondMarkerIsRefusedWhileTheFirstIsHeld) {
    RuntimeFolder runtime;
    EXPECT_EQ(SingleInstance::lockPath(), QDir(runtime.path()).filePath("VezAvuz.lock"));
    auto first = std::make_unique<SingleInstance>();
    EXPECT_TRUE(first->acquired());
    // The temporary is destroyed within this statement, so it holds nothing when the next checks
    // run.
    EXPECT_FALSE(SingleInstance().acquired());
    first.reset();
    // reset destroyed the first holder and gave up its lock, so a new holder gets it.
    EXPECT_TRUE(SingleInstance().acquired());
}

TEST(SingleInstance, LockOfADeadProcessIsTakenOver) {
    RuntimeFolder runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QTemporaryDir home;
    // A home folder of its own, so the child writes nothing into a shared one.
    env.insert("PARLUMO_HOME", home.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess crashed;
    crashed.setProcessEnvironment(env);
    crashed.start(PARLUMO_EXECUTABLE, {});
    ASSERT_TRUE(crashed.waitForStarted());
    // Up to 30 s for the program to take its lock: a build under ASan on a loaded machine is slow.
    for (int i = 0; i < 1500 && !QFileInfo::exists(SingleInstance::lockPath()); ++i)
        QThread::msleep(20);
    ASSERT_TRUE(QFileInfo::exists(SingleInstance::lockPath()));
    // kill gives the program no chance to remove its lock file; the file must stay behind for the
    // takeover to be tested.
    crashed.kill();
    ASSERT_TRUE(crashed.waitForFinished());
    ASSERT_TRUE(QFileInfo::exists(SingleInstance::lockPath()));
    EXPECT_TRUE(SingleInstance().acquired());
}

TEST(SingleInstance, SecondStartOfTheProgramShowsTheMessageAndTouchesNothing) {
    QTemporaryDir dir;
    const QString runtime = dir.filePath("runtime");
    QDir().mkpath(runtime);
    // Owner-only access, the permissions a runtime folder is expected to have.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("QT_QPA_PLATFORM", "offscreen");

    QProcess first;
    env.insert("PARLUMO_HOME", dir.filePath("home1"));
    // Each process gets its own home and its own message log, so the second log holds only the
    // second program's boxes.
    env.insert("PARLUMO_MESSAGE_LOG", dir.filePath("first.jsonl"));
    first.setProcessEnvironment(env);
    first.start(PARLUMO_EXECUTABLE, {});
    ASSERT_TRUE(first.waitForStarted());
    // The first is up once it holds the lock and has opened its database.
    const QString lockFile = QDir(runtime).filePath("VezAvuz.lock");
    const QString firstDatabase = QDir(dir.filePath("home1")).filePath("db.db");
    for (int i = 0; i < 1500 && !(QFileInfo::exists(lockFile) && QFileInfo::exists(firstDatabase)); ++i)
        QThread::msleep(20);
    ASSERT_TRUE(QFileInfo::exists(lockFile));
    ASSERT_TRUE(QFileInfo::exists(firstDatabase));

    QProcess second;
    env.insert("PARLUMO_HOME", dir.filePath("home2"));
    env.insert("PARLUMO_MESSAGE_LOG", dir.filePath("second.jsonl"));
    second.setProcessEnvironment(env);
    second.start(PARLUMO_EXECUTABLE, {});
    // The second program must end by itself with code 0; it has up to 60 s.
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);

    QFile log(dir.filePath("second.jsonl"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 1);
    const QJsonObject box = QJsonDocument::fromJson(lines[0]).object();
    EXPECT_EQ(box.value("caption").toString(), QString::fromUtf8("温馨提示"));
    EXPECT_EQ(box.value("text").toString(), QString::fromUtf8("软件正在运行！"));
    EXPECT_EQ(box.value("buttons").toVariant().toStringList(), QStringList{"ok"});
    // The second program stopped before it made its home folder.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("home2")));

    // A graceful stop is tried first, with up to 10 s to finish, before the process is killed.
    first.terminate();
    if (!first.waitForFinished(10000))
        first.kill();
    first.waitForFinished();
}

} // namespace
} // namespace parlumo
