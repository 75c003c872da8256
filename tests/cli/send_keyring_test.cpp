// parlumo-send logs in with the password that the login screen remembered in the keyring.
#include "core/settings.h"
#include "tests/support/keyring.h"
#include "tests/support/sim_fixture.h"

#include <QTemporaryDir>

namespace parlumo {
namespace {

struct KeyringEntry {
    const char* name;
    QString secret; // null: no entry
    bool named;     // the settings name the account as the keyring's
    int exit;
    const char* says;
};

class KeyringSendTest : public test::SimulatorTest, public ::testing::WithParamInterface<KeyringEntry> {
protected:
    QTemporaryDir home;
};

// The keyring's password is taken when the file has none and names the account as held there.
TEST_P(KeyringSendTest, TheRememberedPasswordComesFromTheKeyringWhenTheFileHasNone) {
    const KeyringEntry& c = GetParam();
    const Settings settings(home.filePath(QStringLiteral("ovarn.ini")));
    settings.WriteSetting(QStringLiteral("service"), QStringLiteral("host"), base());
    settings.WriteSetting(QStringLiteral("login"), QStringLiteral("uid"), QStringLiteral("demo"));
    settings.WriteSetting(QStringLiteral("login"), QStringLiteral("pwd"), QString());
    if (c.named)
        settings.WriteSetting(QStringLiteral("login"), QStringLiteral("keyring"), QStringLiteral("demo"));
    if (!c.secret.isNull())
        test::putInKeyring(QStringLiteral("demo"), c.secret);

    QProcess send;
    send.start(PARLUMO_SEND_EXECUTABLE, {"--home", home.path(), "--to", "-", "--text", "hi", "--dry-run"});
    send.write("13800000000\n");
    send.closeWriteChannel();
    ASSERT_TRUE(send.waitForFinished(120000));
    const QString out = QString::fromUtf8(send.readAllStandardOutput() + send.readAllStandardError());
    EXPECT_EQ(send.exitCode(), c.exit) << out.toStdString();
    EXPECT_TRUE(out.contains(QString::fromUtf8(c.says))) << out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Entries,
    KeyringSendTest,
    ::testing::Values(KeyringEntry{"remembered", QStringLiteral("demo2026"), true, 0, "试运行：不提交号码"},
                      KeyringEntry{"wrong", QStringLiteral("wrong"), true, 4, "账号或密码错误！"},
                      KeyringEntry{"none", QString(), true, 3, "用户名和密码不能为空！"},
                      KeyringEntry{"not_named", QStringLiteral("demo2026"), false, 3, "用户名和密码不能为空！"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace parlumo
