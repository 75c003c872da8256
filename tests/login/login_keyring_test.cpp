// The remembered password in the session's keyring: where a login puts it, how the next start finds
// it, how an earlier version's clear password moves there, the settings file as before when there
// is no keyring or it is locked, and the keyring left alone when nothing needs it.
#include "tests/support/keyring.h"
#include "tests/support/login_fixture.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QLabel>

namespace parlumo {
namespace {

const QString kDemo = QString::fromLatin1(sim::kDemoAccountId);
const QString kDemoPassword = QString::fromLatin1(sim::kDemoAccountPassword);
const QString kKeptInFile = QStringLiteral("未找到可用的系统密钥环：记住的密码保存在设置文件 ovarn.ini 中。");
const QString kAbsent = QStringLiteral("<absent>"); // readSetting's answer for a missing key
const QString kLocked = QStringLiteral("系统密钥环已锁定：记住的密码保存在设置文件 ovarn.ini 中。");

enum class LoginWay { Http, Soap };

class KeyringLoginTest : public test::LoginTest {
protected:
    void logIn(LoginWay way) {
        if (way == LoginWay::Http)
            httpLogin();
        else
            soapLogin();
    }
    void logInAsDemo(bool remember, LoginWay way = LoginWay::Http) {
        enter(kDemo, kDemoPassword);
        child<QCheckBox>(login(), "CheckBox1")->setChecked(remember);
        logIn(way);
        ASSERT_TRUE(login().isHidden()) << shown().join('\n').toStdString();
    }
    QString status() { return child<QLabel>(login(), "status")->text(); }

    // The files of the program folder that hold `text`.
    QStringList filesHolding(const QString& text) const {
        QStringList holding;
        QDirIterator files(folder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile f(files.next());
            if (f.open(QIODevice::ReadOnly) && f.readAll().contains(text.toUtf8()))
                holding << f.fileName();
        }
        return holding;
    }

    // What the login screen of the program's next start shows: identifier, password, "记住密码".
    struct NextStart {
        QString uid, pwd;
        bool remembered;
        QString status;
    };
    NextStart nextStart() {
        Seams seams;
        seams.messages = std::make_unique<test::RecordingMessageBoxes>();
        seams.fileDialogs = std::make_unique<test::RecordingFileDialogs>();
        seams.shell = std::make_unique<test::RecordingShell>();
        seams.clock = std::make_unique<test::ManualClock>();
        Program next(folder(), std::move(seams), ScreenBuild::LoginScreenFirst);
        TForm1& screen = *next.screens().login;
        screen.show();
        test::waitForExchanges();
        return {child<QLineEdit>(screen, "uid")->text(),
                child<QLineEdit>(screen, "pwd")->text(),
                child<QCheckBox>(screen, "CheckBox1")->isChecked(),
                child<QLabel>(screen, "status")->text()};
    }
};

class KeyringRememberTest : public KeyringLoginTest, public ::testing::WithParamInterface<LoginWay> {};

TEST_P(KeyringRememberTest, ThePasswordGoesIntoTheKeyringAndTheNextStartFillsTheBox) {
    showLogin();
    EXPECT_EQ(status(), QString());
    logInAsDemo(true, GetParam());

    EXPECT_EQ(test::keyringSecret(kDemo), kDemoPassword);
    EXPECT_EQ(test::keyringLabels(kDemo), QStringList{"Parlumo: demo"});
    EXPECT_EQ(readSetting("login", "uid"), kDemo);
    EXPECT_EQ(readSetting("login", "pwd"), QString());
    EXPECT_EQ(readSetting("login", "keyring"), kDemo);
    EXPECT_EQ(filesHolding(kDemoPassword), QStringList());
    EXPECT_TRUE(shown().isEmpty()) << shown().join('\n').toStdString();
    const NextStart next = nextStart();
    EXPECT_EQ(next.uid, kDemo);
    EXPECT_EQ(next.pwd, kDemoPassword);
    EXPECT_TRUE(next.remembered);
    EXPECT_EQ(next.status, QString());
}

INSTANTIATE_TEST_SUITE_P(BothWays,
                         KeyringRememberTest,
                         ::testing::Values(LoginWay::Http, LoginWay::Soap),
                         [](const auto& info) { return info.param == LoginWay::Http ? "http" : "soap"; });

// The keyring is read on a worker: the show returns with the screen taking no input and having run
// nothing else of the window's thread, and the boxes fill when the keyring answers.
TEST_F(KeyringLoginTest, TheRememberedPasswordIsReadWhileTheScreenWaits) {
    test::putInKeyring(kDemo, kDemoPassword);
    writeSetting("login", "uid", kDemo);
    writeSetting("login", "keyring", kDemo);
    bool queuedRan = false;
    QMetaObject::invokeMethod(
        &login(), [&queuedRan] { queuedRan = true; }, Qt::QueuedConnection);

    beginShowingLogin();
    EXPECT_FALSE(queuedRan);
    EXPECT_FALSE(login().isEnabled());
    test::waitForExchanges();

    EXPECT_TRUE(queuedRan);
    EXPECT_TRUE(login().isEnabled());
    EXPECT_EQ(child<QLineEdit>(login(), "pwd")->text(), kDemoPassword);
    EXPECT_EQ(login().focusWidget(), child<QLineEdit>(login(), "pwd"));
}

TEST_F(KeyringLoginTest, UntickingRemovesThePasswordFromTheKeyring) {
    test::putInKeyring(kDemo, kDemoPassword);
    writeSetting("login", "uid", kDemo);
    writeSetting("login", "keyring", kDemo);
    showLogin();
    EXPECT_EQ(child<QLineEdit>(login(), "pwd")->text(), kDemoPassword);
    EXPECT_TRUE(child<QCheckBox>(login(), "CheckBox1")->isChecked());

    logInAsDemo(false);

    EXPECT_TRUE(test::keyringLabels(kDemo).isEmpty());
    EXPECT_EQ(readSetting("login", "pwd"), QString());
    EXPECT_EQ(readSetting("login", "keyring"), QString());
    const NextStart next = nextStart();
    EXPECT_EQ(next.pwd, QString());
    EXPECT_FALSE(next.remembered);
}

// An earlier version's file holds the password in clear text: a refused login leaves it there, the
// next successful one moves it into the keyring.
TEST_F(KeyringLoginTest, AClearPasswordMovesIntoTheKeyringAtTheFirstSuccessfulLogin) {
    writeSetting("login", "uid", kDemo);
    writeSetting("login", "pwd", kDemoPassword);
    showLogin();
    EXPECT_EQ(child<QLineEdit>(login(), "pwd")->text(), kDemoPassword);
    EXPECT_TRUE(child<QCheckBox>(login(), "CheckBox1")->isChecked());

    enter(kDemo, QStringLiteral("wrong"));
    httpLogin();
    ASSERT_FALSE(login().isHidden());
    EXPECT_EQ(readSetting("login", "pwd"), kDemoPassword);
    EXPECT_TRUE(test::keyringSecret(kDemo).isNull());

    enter(kDemo, kDemoPassword);
    httpLogin();
    ASSERT_TRUE(login().isHidden());
    EXPECT_EQ(readSetting("login", "pwd"), QString());
    EXPECT_EQ(readSetting("login", "keyring"), kDemo);
    EXPECT_EQ(test::keyringSecret(kDemo), kDemoPassword);
    EXPECT_EQ(filesHolding(kDemoPassword), QStringList());
}

// The keyring keeps the password of the remembered account alone, as the file keeps one.
TEST_F(KeyringLoginTest, AnotherAccountsLoginRemovesThePreviousOnesPassword) {
    test::putInKeyring(QStringLiteral("old"), QStringLiteral("oldpw"));
    writeSetting("login", "uid", QStringLiteral("old"));
    writeSetting("login", "keyring", QStringLiteral("old"));
    showLogin();
    EXPECT_EQ(child<QLineEdit>(login(), "pwd")->text(), QStringLiteral("oldpw"));

    logInAsDemo(true);

    EXPECT_TRUE(test::keyringLabels(QStringLiteral("old")).isEmpty());
    EXPECT_EQ(test::keyringSecret(kDemo), kDemoPassword);
    EXPECT_EQ(readSetting("login", "keyring"), kDemo);
}

// A locked collection whose unlock prompt cannot appear: the screen neither waits for it nor asks
// again, the file keeps the password as without a keyring, and the status area says the keyring is
// locked. The old entry that could not be removed stays named in the file.
TEST_F(KeyringLoginTest, ALockedKeyringLeavesThePasswordInTheFileAndTheStatusSaysSo) {
    test::putInKeyring(kDemo, QStringLiteral("old"));
    writeSetting("login", "uid", kDemo);
    writeSetting("login", "keyring", kDemo);
    test::lockKeyring();
    showLogin();
    EXPECT_EQ(child<QLineEdit>(login(), "pwd")->text(), QString());
    EXPECT_FALSE(child<QCheckBox>(login(), "CheckBox1")->isChecked());
    EXPECT_EQ(status(), kLocked);

    logInAsDemo(true);

    EXPECT_EQ(status(), kLocked);
    EXPECT_EQ(readSetting("login", "pwd"), kDemoPassword);
    EXPECT_EQ(readSetting("login", "keyring"), kDemo);
    EXPECT_EQ(test::keyringLabels(kDemo).size(), 1);
    EXPECT_TRUE(shown().isEmpty()) << shown().join('\n').toStdString();
    const NextStart next = nextStart();
    EXPECT_EQ(next.pwd, kDemoPassword);
    EXPECT_EQ(next.status, kLocked);
}

// What the last login left, and what the next start asks of the keyring: it reads only a password
// the file names as held there, and removes an entry the file no longer needs (a newer password
// went into the file while the keyring was locked, or another account logged in since).
struct LeftBehind {
    const char* name;
    QString pwd, keyring; // the settings file's keys of section login; uid is always demo
    QString entry;        // the keyring's entry of demo; null: none
    QString shown;        // in the password box
    bool asked;           // whether the keyring is called at all
    QString keyringAfter; // the key `keyring` after the start
    int entriesAfter;     // demo's entries after the start
};

class KeyringAtStartTest : public KeyringLoginTest, public ::testing::WithParamInterface<LeftBehind> {};

TEST_P(KeyringAtStartTest, AsksTheKeyringOnlyForWhatTheFileNamesThere) {
    const LeftBehind& c = GetParam();
    writeSetting("login", "uid", kDemo);
    writeSetting("login", "pwd", c.pwd);
    if (!c.keyring.isNull())
        writeSetting("login", "keyring", c.keyring);
    if (!c.entry.isNull())
        test::putInKeyring(c.keyring.isEmpty() ? kDemo : c.keyring, c.entry);
    test::KeyringCalls calls;

    showLogin();

    EXPECT_EQ(child<QLineEdit>(login(), "pwd")->text(), c.shown);
    EXPECT_EQ(!calls.members().isEmpty(), c.asked);
    EXPECT_EQ(readSetting("login", "keyring"), c.keyringAfter);
    EXPECT_EQ(test::keyringLabels(c.keyring.isEmpty() ? kDemo : c.keyring).size(), c.entriesAfter);
    EXPECT_EQ(status(), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Settings,
    KeyringAtStartTest,
    ::testing::Values(LeftBehind{"not_remembered", "", {}, {}, "", false, kAbsent, 0},
                      // An entry of an earlier version that the file does not name is not looked for.
                      LeftBehind{"not_named", "", {}, "pw", "", false, kAbsent, 1},
                      LeftBehind{"in_the_file", "pw", {}, {}, "pw", false, kAbsent, 0},
                      LeftBehind{"named_empty", "", "", {}, "", false, "", 0},
                      LeftBehind{"in_the_keyring", "", "demo", "pw", "pw", true, "demo", 1},
                      LeftBehind{"named_but_gone", "", "demo", {}, "", true, "demo", 0},
                      LeftBehind{"newer_in_the_file", "new", "demo", "old", "new", true, "", 0},
                      LeftBehind{"another_accounts", "", "old", "oldpw", "", true, "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A login without "记住密码" and nothing in the keyring does not call it; with an entry held there,
// it only removes it.
TEST_F(KeyringLoginTest, AnUntickedLoginCallsTheKeyringOnlyToRemoveAnEntry) {
    showLogin();
    {
        test::KeyringCalls calls;
        logInAsDemo(false);
        EXPECT_EQ(calls.members(), QStringList());
    }
    EXPECT_EQ(readSetting("login", "keyring"), kAbsent);

    test::putInKeyring(kDemo, kDemoPassword);
    writeSetting("login", "keyring", kDemo);
    test::KeyringCalls calls;
    logInAsDemo(false);
    const QStringList called = calls.members();
    EXPECT_TRUE(called.contains("Delete")) << called.join(' ').toStdString();
    EXPECT_FALSE(called.contains("CreateItem")) << called.join(' ').toStdString();
    EXPECT_FALSE(called.contains("GetSecrets")) << called.join(' ').toStdString();
    EXPECT_TRUE(test::keyringLabels(kDemo).isEmpty());
    EXPECT_EQ(readSetting("login", "keyring"), QString());
}

struct Remembering {
    const char* name;
    bool remember;
    QString storedPwd;
};

class NoKeyringLoginTest : public KeyringLoginTest, public ::testing::WithParamInterface<Remembering> {};

// No Secret Service on the bus: the settings file as before, and one line in the status area.
TEST_P(NoKeyringLoginTest, TheSettingsFileKeepsThePasswordAsBeforeAndTheStatusSaysSo) {
    const Remembering& c = GetParam();
    showLogin();
    EXPECT_EQ(status(), kKeptInFile);

    logInAsDemo(c.remember);

    EXPECT_EQ(readSetting("login", "uid"), kDemo);
    EXPECT_EQ(readSetting("login", "pwd"), c.storedPwd);
    EXPECT_TRUE(shown().isEmpty()) << shown().join('\n').toStdString();
    const NextStart next = nextStart();
    EXPECT_EQ(next.pwd, c.storedPwd);
    EXPECT_EQ(next.remembered, c.remember);
    EXPECT_EQ(next.status, kKeptInFile);
}

INSTANTIATE_TEST_SUITE_P(Remember,
                         NoKeyringLoginTest,
                         ::testing::Values(Remembering{"ticked", true, kDemoPassword},
                                           Remembering{"unticked", false, QString()}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace parlumo
