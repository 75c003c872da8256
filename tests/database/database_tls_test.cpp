#include "database/database.h"

#include "tests/support/test_certificates.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

namespace parlumo {
namespace {

// A server reached with sslmode=verify-full through the settings' options: the line is encrypted
// when the server's certificate verifies against the given root and names the host; otherwise
// the connection is refused, and the reason names the certificate's problem.
TEST(ServerDatabaseTlsTest, VerifyFullTakesOnlyACertificateOfTheRootForTheHost) {
    if (!test::onPostgresql())
        GTEST_SKIP() << "the file has no line to encrypt";
    const test::TestCertificates certificates;
    test::OwnCluster cluster;
    cluster.start();
    struct Case {
        const char* name;
        test::ServerCertificate served;
        QString root;
        const char* refusal; // empty: the line is encrypted
    };
    const Case cases[] = {
        {"right_root", certificates.valid(), certificates.authority(), ""},
        {"other_root", certificates.valid(), certificates.otherAuthority(), "certificate verify failed"},
        {"other_host", certificates.wrongHost(), certificates.authority(), "does not match host name"},
    };
    QString served;
    for (const Case& c : cases) {
        if (served != c.served.certificate) {
            cluster.useTls(c.served.certificate, c.served.key);
            served = c.served.certificate;
        }
        DatabaseLocation location = cluster.database(QStringLiteral("postgres"));
        location.options = QStringLiteral("sslmode=verify-full sslrootcert=") + c.root;
        Database db(location);
        try {
            QSqlQuery ssl = db.execute(SqlText(QStringLiteral("select ssl from pg_stat_ssl where pid = pg_backend_pid()")));
            EXPECT_TRUE(*c.refusal == '\0') << c.name;
            ASSERT_TRUE(ssl.next()) << c.name;
            EXPECT_TRUE(ssl.value(0).toBool()) << c.name;
        } catch (const DatabaseError& error) {
            EXPECT_TRUE(*c.refusal != '\0') << c.name << ": " << error.reason().toStdString();
            EXPECT_TRUE(error.reason().contains(QLatin1String(c.refusal))) << c.name << ": " << error.reason().toStdString();
            EXPECT_TRUE(error.reason().contains(location.describe())) << error.reason().toStdString();
        }
    }
}

} // namespace
} // namespace parlumo
