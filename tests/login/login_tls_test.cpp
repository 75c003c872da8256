// The HTTP and the SOAP login against a service whose addresses are written with https://: the
// certificate verified with the system's authorities and the file of ca=, a refusal told with
// the login's own connection message and the reason.
#include "main_window/main_window.h"
#include "sms/compose_screen.h"
#include "tests/support/login_fixture.h"
#include "tests/support/test_certificates.h"

#include <QFile>
#include <QLabel>
#include <QTest>
#include <optional>

namespace parlumo {
namespace {

const QString kHttpConnection =
    "请检查您的电脑是否正常连上Internet，请稍侯重试!\r\n  或者dns改为8.8.8.8 再试。";
const QString kSoapConnection = "请检查您的电脑是否已连上Internet,\r\n  请稍侯重试!";

enum class Server { Valid, Expired, WrongHost };
// What ca= names: nothing, the test's authority by its full name, the same copied into the
// program folder and named without a folder, or a file that does not exist.
enum class Authority { None, Full, InProgramFolder, Missing };

struct TlsCase {
    const char* name;
    Server server;
    Authority authority;
    const char* problem; // empty: the login goes through
};

const TlsCase kCases[] = {
    {"Trusted", Server::Valid, Authority::Full, ""},
    {"TrustedByNameInTheProgramFolder", Server::Valid, Authority::InProgramFolder, ""},
    {"SystemAuthoritiesAlone",
     Server::Valid,
     Authority::None,
     "证书验证失败：SSL certificate problem: unable to get local issuer certificate"},
    {"Expired",
     Server::Expired,
     Authority::Full,
     "证书验证失败：SSL certificate problem: certificate has expired"},
    {"WrongHost",
     Server::WrongHost,
     Authority::Full,
     "证书验证失败：SSL: no alternative certificate subject name matches target host name '127.0.0.1'"},
    {"AuthorityFileMissing", Server::Valid, Authority::Missing, "找不到证书文件 %1"},
};

class LoginTlsTest : public test::LoginTest, public ::testing::WithParamInterface<TlsCase> {
protected:
    // Points every address at an HTTPS simulator and writes ca=, before the program starts.
    LoginTlsTest() {
        const TlsCase& c = GetParam();
        secure.emplace(test::httpsOptions(c.server == Server::Valid     ? certificates.valid()
                                          : c.server == Server::Expired ? certificates.expired()
                                                                        : certificates.wrongHost()));
        secure->start(0);
        const QString base = QString::fromStdString(secure->baseUrl());
        for (const char* key : {"host", "update", "soap"})
            writeSetting("service", key, base);
        switch (c.authority) {
        case Authority::None:
            break;
        case Authority::Full:
            writeSetting("service", "ca", certificates.authority());
            break;
        case Authority::InProgramFolder:
            EXPECT_TRUE(QFile::copy(certificates.authority(), file("own-ca.pem")));
            writeSetting("service", "ca", "own-ca.pem");
            break;
        case Authority::Missing:
            writeSetting("service", "ca", file("missing.pem"));
            break;
        }
    }

    // What the user is told after the login's own connection message; empty when it went through.
    void expectOutcome(const QString& connectionMessage) {
        const QString problem = QString::fromUtf8(GetParam().problem).arg(file("missing.pem"));
        if (problem.isEmpty()) {
            EXPECT_EQ(shown(), QStringList());
            EXPECT_EQ(state()[0], "demo");
            EXPECT_TRUE(screens().mainWindow->isVisible());
            EXPECT_FALSE(secure->requests().empty());
        } else {
            EXPECT_EQ(shown(), QStringList{test::informed("登录提示", connectionMessage + "\r\n" + problem)});
            EXPECT_TRUE(login().isVisible());
            EXPECT_TRUE(secure->requests().empty());
        }
    }

    test::TestCertificates certificates;
    std::optional<sim::Simulator> secure;
};

TEST_P(LoginTlsTest, HttpLogin) {
    showLogin();
    logInAsDemo();
    expectOutcome(kHttpConnection);
}

TEST_P(LoginTlsTest, SoapLogin) {
    showLogin();
    enter("demo", "demo2026");
    soapLogin();
    expectOutcome(kSoapConnection);
}

INSTANTIATE_TEST_SUITE_P(Certificates,
                         LoginTlsTest,
                         ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TlsCase>& info) {
                             return std::string(info.param.name);
                         });

// The balance refresh asks the login page again: a certificate that no longer verifies refuses it
// with the refresh's own message and the reason.
using BalanceRefreshTlsTest = test::LoginTest;

TEST_F(BalanceRefreshTlsTest, RefusedOnceTheCertificateHasExpired) {
    const test::TestCertificates certificates;
    std::optional<sim::Simulator> secure(std::in_place, test::httpsOptions(certificates.valid()));
    const int port = secure->start(0);
    for (const char* key : {"host", "update", "soap"})
        writeSetting("service", key, QString::fromStdString(secure->baseUrl()));
    writeSetting("service", "ca", certificates.authority());
    showLogin();
    logInAsDemo();
    ASSERT_TRUE(screens().mainWindow->isVisible());

    secure.emplace(test::httpsOptions(certificates.expired()));
    secure->start(port);
    QTest::mouseClick(child<QLabel>(*screens().compose, "Label26"), Qt::LeftButton);
    test::waitForExchanges();
    EXPECT_EQ(shown(),
              QStringList{test::informed("提示",
                                         "无法连接服务器，余额未能刷新，请稍后重试！\r\n证书验证失败："
                                         "SSL certificate problem: certificate has expired")});
    EXPECT_TRUE(secure->requests().empty());
}

} // namespace
} // namespace parlumo
