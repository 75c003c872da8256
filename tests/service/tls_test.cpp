// https addresses verified against the system's authorities and the user's own file: a real HTTPS
// simulator on loopback, with certificates the test makes with openssl.
#include "service/http.h"
#include "service/query.h"
#include "service/soap_client.h"
#include "tests/support/test_certificates.h"
#include "tests/support/test_database.h"

#include <QFile>
#include <gtest/gtest.h>
#include <optional>

namespace parlumo {
namespace {

// The problem the cases expect when the server's certificate was signed by an authority that
// neither the given file nor the system holds: the application's prefix, then libcurl's own words.
const QString kNoIssuer = "证书验证失败：SSL certificate problem: unable to get local issuer certificate";

class TlsTest : public ::testing::Test {
protected:
    // A simulator serving HTTPS with the certificate, for the test's length.
    sim::Simulator& serve(const test::ServerCertificate& certificate) {
        // emplace destroys any earlier simulator first, so each case gets a fresh server with its
        // own certificate and an empty request log.
        simulator.emplace(test::httpsOptions(certificate));
        simulator->start(0);
        return *simulator;
    }
    // Dereferences simulator, so serve must have been called first.
    QString loginUrl() const { return loginUrlOf(*simulator); }
    static QString loginUrlOf(const sim::Simulator& server) {
        return QueryUrl(QString::fromStdString(server.baseUrl()), "/webservice/public/softlogin.asp")
            .add("uid", "demo")
            .add("pwd", "demo2026")
            .add("proid", "1");
    }
    // The certificate problem that the GET raised; a reply fails the test.
    QString refusal(const QString& caFile) {
        try {
            // A reply here means the certificate was accepted where a refusal was wanted. The
            // reason must start with the url and a colon, and the certificate problem is what the
            // caller compares.
            const QString reply = HttpGetReply(loginUrl(), caFile);
            ADD_FAILURE() << "answered: " << reply.toStdString();
        } catch (const HttpError& error) {
            EXPECT_TRUE(error.reason().startsWith(loginUrl() + ": ")) << error.reason().toStdString();
            return error.certificateProblem();
        }
        return QString();
    }

    test::TestCertificates certificates;
    std::optional<sim::Simulator> simulator;
};

TEST_F(TlsTest, TheServerIsReachedOnlyWithAValidCertificateOfATrustedAuthorityForItsName) {
    const QString bundle = certificates.path("bundle.pem");
    QFile other(certificates.otherAuthority()), own(certificates.authority()), joined(bundle);
    ASSERT_TRUE(other.open(QIODevice::ReadOnly) && own.open(QIODevice::ReadOnly) &&
                joined.open(QIODevice::WriteOnly));
    // The test's authority comes second, after the other one, so the match has to be found beyond
    // the first certificate in the file.
    joined.write(other.readAll() + own.readAll());
    joined.close();
    const struct {
        const char* name;
        test::ServerCertificate certificate;
        QString caFile;
        QString problem; // empty: the login page answers
    } cases[] = {
        {"the authority given", certificates.valid(), certificates.authority(), {}},
        {"the authority second in the file", certificates.valid(), bundle, {}},
        {"no authority given: the system's alone", certificates.valid(), {}, kNoIssuer},
        {"another authority given", certificates.valid(), certificates.otherAuthority(), kNoIssuer},
        {"expired",
         certificates.expired(),
         certificates.authority(),
         "证书验证失败：SSL certificate problem: certificate has expired"},
        {"for another host",
         certificates.wrongHost(),
         certificates.authority(),
         "证书验证失败：SSL: no alternative certificate subject name matches target host name '127.0.0.1'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Simulator& server = serve(c.certificate);
        if (c.problem.isEmpty()) {
            // The login page's answer begins with 000|, and exactly one request reached the
            // server.
            EXPECT_TRUE(HttpGetReply(loginUrl(), c.caFile).startsWith("000|"));
            EXPECT_EQ(server.requests().size(), 1u);
        } else {
            EXPECT_EQ(refusal(c.caFile), c.problem);
            // A refused handshake leaves the simulator without any recorded request.
            EXPECT_TRUE(server.requests().empty());
        }
    }
}

// Nothing was verified: the file is named as missing, unreadable or without a certificate.
TEST_F(TlsTest, AnAuthorityFileThatCannotBeUsedRefusesTheExchangeNamingTheFile) {
    const QString missing = certificates.path("missing.pem");
    const QString dangling = certificates.path("dangling.pem");
    // dangling is a link to a file that does not exist.
    ASSERT_TRUE(QFile::link(missing, dangling));
    const struct {
        const char* name;
        QString caFile;
        QString problem;
    } cases[] = {
        {"missing", missing, "找不到证书文件 " + missing},
        {"a link to nothing", dangling, "找不到证书文件 " + dangling},
        {"a private key only",
         certificates.valid().key,
         "证书文件 " + certificates.valid().key + " 中没有证书（PEM 格式）"},
        {"a folder",
         certificates.path(""),
         "无法读取证书文件 " + certificates.path("") + "：file to open is a directory"},
    };
    // One server serves all the cases, and the check after the loop shows that none of them
    // reached it.
    sim::Simulator& server = serve(certificates.valid());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusal(c.caFile), c.problem);
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(TlsTest, PlainHttpIgnoresTheAuthorityFileAndKeepsItsFailures) {
    sim::Simulator plain;
    plain.start(0);
    const QString missing = certificates.path("missing.pem");
    // A plain http address answers even though the authority file it is given does not exist.
    EXPECT_TRUE(HttpGetReply(loginUrlOf(plain), missing).startsWith("000|"));
    const QString refused = QStringLiteral("http://127.0.0.1:%1/x").arg(test::closedLoopbackPort());
    try {
        HttpGetReply(refused, certificates.authority());
        ADD_FAILURE() << "a closed port answered";
    } catch (const HttpError& error) {
        // The reason carries the url and libcurl's message, and no certificate problem is set for
        // a failure that is not about a certificate.
        EXPECT_EQ(error.reason(), refused + ": Couldn't connect to server");
        EXPECT_EQ(error.certificateProblem(), QString());
    }
}

TEST_F(TlsTest, SoapCallsAndKeptSessionsAreVerifiedAlike) {
    const sim::Simulator& server = serve(certificates.valid());
    const QString soap = QString::fromStdString(server.soapUrl());
    Service1Soap client;
    EXPECT_TRUE(PrepareSoapClient(client, soap, certificates.authority())
                    .GetUserInfo("demo", "demo2026")
                    .startsWith("000/"));
    try {
        // Preparing the same client again with no authority file makes the next call verify
        // against the system's authorities alone, which refuses this server.
        PrepareSoapClient(client, soap, QString()).GetUserInfo("demo", "demo2026");
        ADD_FAILURE() << "an unverified SOAP call went through";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.certificateProblem(), kNoIssuer);
    }

    HttpSession session;
    const QString replies =
        QString::fromStdString(server.baseUrl()) + "/sys_port/Gateway/mo.asp?id=demo&pwd=demo2026";
    // Both posts on the one session pass verification with the authority file.
    for (int post = 0; post < 2; ++post)
        EXPECT_NO_THROW(HttpPostForm(session, replies, certificates.authority(), {})) << post;
}

// A job posting batch after batch reads the user's authorities once, for its first batch.
TEST_F(TlsTest, AKeptSessionReadsTheAuthoritiesOfItsFileOnce) {
    const sim::Simulator& server = serve(certificates.valid());
    const QString replies =
        QString::fromStdString(server.baseUrl()) + "/sys_port/Gateway/mo.asp?id=demo&pwd=demo2026";
    const QString caFile = certificates.path("kept.pem");
    ASSERT_TRUE(QFile::copy(certificates.authority(), caFile));
    HttpSession session;
    EXPECT_NO_THROW(HttpPostForm(session, replies, caFile, {}));
    // The copy is deleted after the first batch. The kept session still verifies the second batch,
    // while a post without a session has to read the file itself and fails.
    ASSERT_TRUE(QFile::remove(caFile));
    EXPECT_NO_THROW(HttpPostForm(session, replies, caFile, {})) << "read again for the second batch";
    EXPECT_THROW(HttpPostForm(replies, caFile, {}), HttpError) << "an exchange of its own reads it";
}

TEST(CertificateProblemTest, FollowsTheExchangesOwnMessageOnlyWhenThereIsOne) {
    // With no certificate problem the message stays as it is; with one, the problem follows the
    // message after CR LF.
    EXPECT_EQ(withCertificateProblem("请稍侯重试!", QString()), "请稍侯重试!");
    EXPECT_EQ(withCertificateProblem("请稍侯重试!", kNoIssuer), "请稍侯重试!\r\n" + kNoIssuer);
}

} // namespace
} // namespace parlumo
