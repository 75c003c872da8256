// The bundle that CertificateAuthorities hands to libcurl, the system's authorities and the user's,
// used by libcurl against a real HTTPS simulator on loopback.
#include "service/certificate_authorities.h"
#include "service/curl_library.h"
#include "tests/support/test_certificates.h"

#include <QFile>
#include <gtest/gtest.h>

namespace parlumo {
namespace {

size_t discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

// libcurl's result for a GET of the simulator's login page on a handle the authorities set up.
CURLcode fetch(const sim::Simulator& server, const CertificateAuthorities& authorities) {
    const CurlLibrary& curl = curlLibrary();
    CURL* handle = curl.easy_init();
    if (!handle)
        return CURLE_FAILED_INIT;
    const std::string url =
        server.baseUrl() + "/webservice/public/softlogin.asp?uid=demo&pwd=demo2026&proid=1";
    curl.easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl.easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(handle, CURLOPT_WRITEFUNCTION, discard);
    authorities.addTo(handle);
    const CURLcode result = curl.easy_perform(handle);
    curl.easy_cleanup(handle);
    return result;
}

// libcurl reads the bundle in place of its file of the system's authorities, so the bundle must
// hold them besides the user's. No authority of the system can sign a server here: a file of the
// test's stands for the system's, one without an end to its last line as a bundle may be.
TEST(CertificateAuthoritiesTest, TheUsersAuthoritiesJoinTheSystemsInsteadOfReplacingThem) {
    test::TestCertificates certificates;
    sim::Simulator server(test::httpsOptions(certificates.valid()));
    server.start(0);
    const QString system = certificates.path("system.pem");
    QFile signer(certificates.authority()), copy(system);
    ASSERT_TRUE(signer.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly));
    copy.write(signer.readAll().trimmed());
    copy.close();
    const QString missing = certificates.path("missing.pem");
    const struct {
        const char* name;
        QString systemBundle;
        QString caFile;
        CURLcode result;
    } cases[] = {
        {"the system's authority signed it", system, certificates.otherAuthority(), CURLE_OK},
        {"the user's authority signed it", certificates.otherAuthority(), certificates.authority(), CURLE_OK},
        {"neither signed it",
         certificates.otherAuthority(),
         certificates.otherAuthority(),
         CURLE_PEER_FAILED_VERIFICATION},
        {"no system file: the user's alone", missing, certificates.authority(), CURLE_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fetch(server, CertificateAuthorities(c.caFile, c.systemBundle)), c.result);
    }
}

} // namespace
} // namespace parlumo
