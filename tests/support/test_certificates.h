#pragma once

#include "sim/simulator.h"

#include <QString>
#include <QTemporaryDir>

namespace parlumo::test {

// A server's certificate and private key, PEM files.
struct ServerCertificate {
    QString certificate;
    QString key;
};

// Certificates made for a test with the openssl command, in a folder of their own: an authority
// of the test's, and server certificates it signed. Raises std::runtime_error with openssl's
// output when one cannot be made.
class TestCertificates {
public:
    TestCertificates();

    // The test's authority, which no system store holds.
    QString authority() const { return path("ca.pem"); }
    // An authority that signed nothing here.
    QString otherAuthority() const { return path("other-ca.pem"); }
    // For 127.0.0.1 and localhost, valid now.
    ServerCertificate valid() const { return {path("valid.pem"), path("valid.key")}; }
    // For 127.0.0.1 and localhost, valid only in January 2020.
    ServerCertificate expired() const { return {path("expired.pem"), path("expired.key")}; }
    // For another host name only, valid now.
    ServerCertificate wrongHost() const { return {path("wrong-host.pem"), path("wrong-host.key")}; }
    // A file in the certificates' folder.
    QString path(const char* name) const { return folder_.filePath(QString::fromLatin1(name)); }

private:
    void openssl(const QStringList& arguments) const;
    void sign(const char* name, const char* extensions, const QStringList& validity) const;

    QTemporaryDir folder_;
};

// The simulator's options that serve HTTPS with the certificate.
sim::SimulatorOptions httpsOptions(const ServerCertificate& certificate);

} // namespace parlumo::test
