// The remembered password in the session's keyring: where a login puts it, how the next start finds
// it, how an earlier version's clear password moves there, and the settings file as before when
// there is no keyring or it is locked.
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
        TForm1& screen = *next.screens().Form1;
        screen.show();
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
    EXPECT_EQ(readSetting("login", "uid"), kDemo);
    EXPECT_EQ(readSetting("login", "pwd"), QString());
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

TEST_F(KeyringLoginTest, UntickingRemovesThePasswordFromTheKeyring) {
    test::putInKeyring(kDemo, kDemoPassword);
    writeSetting("login", "uid", kDemo);
    showLogin();
    EXPECT_EQ(child<QLineEdit>(login(), "pwd")->text(), kDemoPassword);
    EXPECT_TRUE(child<QCheckBox>(login(), "CheckBox1")->isChecked());

    logInAsDemo(false);

    EXPECT_TRUE(test::keyringSecret(kDemo).isNull());
    EXPECT_EQ(readSetting("login", "pwd"), QString());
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
    EXPECT_EQ(test::keyringSecret(kDemo), kDemoPassword);
    EXPECT_EQ(filesHolding(kDemoPassword), QStringList());
}

// The keyring keeps the password of the remembered account alone, as the file keeps one.
TEST_F(KeyringLoginTest, AnotherAccountsLoginRemovesThePreviousOnesPassword) {
    test::putInKeyring(QStringLiteral("old"), QStringLiteral("oldpw"));
    writeSetting("login", "uid", QStringLiteral("old"));
    showLogin();
    EXPECT_EQ(child<QLineEdit>(login(), "pwd")->text(), QStringLiteral("oldpw"));

    logInAsDemo(true);

    EXPECT_TRUE(test::keyringSecret(QStringLiteral("old")).isNull());
    EXPECT_EQ(test::keyringSecret(kDemo), kDemoPassword);
}

// A locked collection whose unlock prompt cannot appear: the screen neither waits for it nor asks
// again, the file keeps the password as without a keyring, and the status area says so.
TEST_F(KeyringLoginTest, ALockedKeyringLeavesThePasswordInTheFileAndTheStatusSaysSo) {
    test::putInKeyring(kDemo, kDemoPassword);
    writeSetting("login", "uid", kDemo);
    test::lockKeyring();
    showLogin();
    EXPECT_EQ(child<QLineEdit>(login(), "pwd")->text(), QString());
    EXPECT_FALSE(child<QCheckBox>(login(), "CheckBox1")->isChecked());
    EXPECT_EQ(status(), kKeptInFile);

    logInAsDemo(true);

    EXPECT_EQ(readSetting("login", "pwd"), kDemoPassword);
    EXPECT_TRUE(shown().isEmpty()) << shown().join('\n').toStdString();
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
