// The keyring store on a real Secret Service (gnome-keyring-daemon on a private bus), on a locked
// collection, and on a bus without one; and the team database's password taken from it.
#include "core/database_settings.h"
#include "database/database.h"
#include "tests/support/keyring.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

namespace parlumo {
namespace {

TEST(KeyringSecretStoreTest, WritesReadsAndRemovesUnderTheKey) {
    SecretStore secrets;
    EXPECT_TRUE(secrets.available());
    EXPECT_EQ(secrets.read(QStringLiteral("demo")), std::optional(QString()));
    EXPECT_TRUE(secrets.write(QStringLiteral("demo"), QStringLiteral("密码 pw")));
    EXPECT_TRUE(secrets.write(QStringLiteral("other"), QStringLiteral("x")));
    EXPECT_EQ(test::keyringSecret(QStringLiteral("demo")), QStringLiteral("密码 pw"));
    // A keyring manager tells the entries apart by their labels.
    EXPECT_EQ(test::keyringLabels(QStringLiteral("demo")), QStringList{"Parlumo: demo"});
    EXPECT_EQ(test::keyringLabels(QStringLiteral("other")), QStringList{"Parlumo: other"});
    EXPECT_EQ(secrets.read(QStringLiteral("demo")), std::optional(QStringLiteral("密码 pw")));
    EXPECT_TRUE(secrets.write(QStringLiteral("demo"), QStringLiteral("new")));
    EXPECT_EQ(secrets.read(QStringLiteral("demo")), std::optional(QStringLiteral("new")));

    EXPECT_TRUE(secrets.remove(QStringLiteral("demo")));
    EXPECT_TRUE(test::keyringSecret(QStringLiteral("demo")).isNull());
    EXPECT_EQ(test::keyringSecret(QStringLiteral("other")), QStringLiteral("x"));
    EXPECT_TRUE(secrets.remove(QStringLiteral("demo")));
    EXPECT_EQ(secrets.state(), SecretStore::State::Usable);
}

// The keychain's jobs answer on a thread of their own: the caller waits without running any event
// of its thread meanwhile.
TEST(KeyringSecretStoreTest, ACallRunsNoEventOfTheCallingThread) {
    SecretStore secrets;
    QObject receiver;
    int queuedRan = 0;
    QMetaObject::invokeMethod(
        &receiver, [&queuedRan] { ++queuedRan; }, Qt::QueuedConnection);
    EXPECT_TRUE(secrets.write(QStringLiteral("demo"), QStringLiteral("pw")));
    EXPECT_EQ(secrets.read(QStringLiteral("demo")), std::optional(QStringLiteral("pw")));
    EXPECT_TRUE(secrets.remove(QStringLiteral("demo")));
    EXPECT_EQ(queuedRan, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(queuedRan, 1);
}

// An entry written under the service's label alone, as earlier versions did, is found by its
// attributes and gets the key in its label when written again.
TEST(KeyringSecretStoreTest, AnEntryLabelledWithTheServiceAloneIsReadAndRelabelled) {
    test::putInKeyring(QStringLiteral("demo"), QStringLiteral("pw"));
    ASSERT_EQ(test::keyringLabels(QStringLiteral("demo")), QStringList{"Parlumo"});
    SecretStore secrets;
    EXPECT_EQ(secrets.read(QStringLiteral("demo")), std::optional(QStringLiteral("pw")));
    EXPECT_TRUE(secrets.write(QStringLiteral("demo"), QStringLiteral("pw2")));
    EXPECT_EQ(test::keyringLabels(QStringLiteral("demo")), QStringList{"Parlumo: demo"});
    EXPECT_EQ(test::keyringSecret(QStringLiteral("demo")), QStringLiteral("pw2"));
}

// A locked collection (no prompt can unlock it here) fails the first call, whichever it is, and is
// told apart from a missing keyring; the store then asks the keyring nothing more for the rest of
// the run, so the user is not asked again. The entry stays.
TEST(KeyringSecretStoreTest, ALockedCollectionMakesItUnavailable) {
    test::putInKeyring(QStringLiteral("demo"), QStringLiteral("pw"));
    test::lockKeyring();
    const std::function<bool(SecretStore&)> firstCalls[] = {
        [](SecretStore& s) { return s.read(QStringLiteral("demo")).has_value(); },
        [](SecretStore& s) { return s.write(QStringLiteral("demo"), QStringLiteral("pw2")); },
        [](SecretStore& s) { return s.remove(QStringLiteral("demo")); },
    };
    for (const auto& firstCall : firstCalls) {
        SecretStore secrets;
        EXPECT_EQ(secrets.state(), SecretStore::State::Usable);
        test::KeyringCalls calls;
        EXPECT_FALSE(firstCall(secrets));
        EXPECT_EQ(secrets.state(), SecretStore::State::Locked);
        calls.members();
        EXPECT_EQ(secrets.read(QStringLiteral("demo")), std::nullopt);
        EXPECT_FALSE(secrets.write(QStringLiteral("demo"), QStringLiteral("pw2")));
        EXPECT_FALSE(secrets.remove(QStringLiteral("demo")));
        EXPECT_EQ(calls.members(), QStringList());
        EXPECT_EQ(test::keyringLabels(QStringLiteral("demo")), QStringList{"Parlumo"});
    }
}

TEST(NoKeyringSecretStoreTest, NothingIsKeptAndNothingRead) {
    SecretStore secrets;
    EXPECT_EQ(secrets.state(), SecretStore::State::Missing);
    EXPECT_EQ(secrets.read(QStringLiteral("demo")), std::nullopt);
    EXPECT_FALSE(secrets.write(QStringLiteral("demo"), QStringLiteral("pw")));
    EXPECT_FALSE(secrets.remove(QStringLiteral("demo")));
}

DatabaseLocation server(int port) {
    DatabaseLocation location;
    location.engine = DatabaseEngine::Postgresql;
    location.hosts = {QStringLiteral("db.example.com")};
    location.ports = {port};
    location.name = QStringLiteral("parlumo");
    location.user = QStringLiteral("zhang");
    return location;
}

DatabaseLocation service(const QString& name) {
    DatabaseLocation location;
    location.engine = DatabaseEngine::Postgresql;
    location.service = name;
    return location;
}

struct StoredDatabasePassword {
    const char* name;
    DatabaseLocation location;
    QString password; // given to the connection; empty: libpq's ~/.pgpass
};

class KeyringDatabasePasswordTest : public ::testing::TestWithParam<StoredDatabasePassword> {};

// Entries are kept under "postgresql://zhang@db.example.com:5432/parlumo" and
// "postgresql://?service=team"; every other address finds none.
TEST_P(KeyringDatabasePasswordTest, TheAddressThatNamesTheDatabaseIsTheKey) {
    test::putInKeyring(QStringLiteral("postgresql://zhang@db.example.com:5432/parlumo"),
                       QStringLiteral("s1"));
    test::putInKeyring(QStringLiteral("postgresql://?service=team"), QStringLiteral("s2"));
    test::putInKeyring(QStringLiteral("/tmp/db.db"), QStringLiteral("s3"));
    SecretStore secrets;
    const DatabaseLocation given = GetParam().location;
    DatabaseLocation expected = given;
    expected.password = GetParam().password;
    EXPECT_EQ(withKeyringPassword(given, secrets), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses,
    KeyringDatabasePasswordTest,
    ::testing::Values(StoredDatabasePassword{"host_and_port", server(5432), "s1"},
                      StoredDatabasePassword{"service", service(QStringLiteral("team")), "s2"},
                      StoredDatabasePassword{"other_port", server(5433), {}},
                      StoredDatabasePassword{"other_service", service(QStringLiteral("team2")), {}},
                      StoredDatabasePassword{
                          "file", DatabaseLocation::file(QStringLiteral("/tmp/db.db")), {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A throwaway cluster whose server asks for a password: the keyring's entry opens it, and without
// one libpq has none to give (the test's home has no ~/.pgpass).
TEST(KeyringTeamDatabaseTest, TheKeyringsPasswordOpensAServerThatAsksForOne) {
    QTemporaryDir parent;
    ASSERT_TRUE(QFile::setPermissions(parent.path(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadOther | QFile::ExeOther));
    const QString script = QStringLiteral(PARLUMO_SOURCE_DIR "/scripts/postgresql-cluster");
    const QString cluster = parent.filePath(QStringLiteral("cluster"));
    ASSERT_EQ(QProcess::execute(script, {QStringLiteral("start"), cluster, QStringLiteral("s3cret")}), 0);
    const std::unique_ptr<const QString, void (*)(const QString*)> stopped(&cluster, [](const QString* dir) {
        QProcess::execute(QStringLiteral(PARLUMO_SOURCE_DIR "/scripts/postgresql-cluster"),
                          {QStringLiteral("stop"), *dir});
    });
    QFile port(cluster + QStringLiteral("/port"));
    ASSERT_TRUE(port.open(QIODevice::ReadOnly));
    DatabaseLocation location;
    location.engine = DatabaseEngine::Postgresql;
    location.hosts = {QStringLiteral("127.0.0.1")};
    location.ports = {port.readAll().trimmed().toInt()};
    location.name = QStringLiteral("postgres");
    location.user = QStringLiteral("parlumo");
    const auto answers = [&] {
        SecretStore secrets;
        Database database(withKeyringPassword(location, secrets));
        return database.execute(SqlText("select 41 + 1")).next();
    };

    EXPECT_THROW(answers(), DatabaseError);
    test::putInKeyring(location.describe(), QStringLiteral("s3cret"));
    EXPECT_TRUE(answers());
}

TEST(NoKeyringDatabasePasswordTest, LibpqFindsThePasswordAsBefore) {
    SecretStore secrets;
    const DatabaseLocation location = server(5432);
    EXPECT_EQ(withKeyringPassword(location, secrets), location);
}

} // namespace
} // namespace parlumo
