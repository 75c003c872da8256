/*
 * Builds a throwaway certificate authority in a temporary folder by running the openssl command:
 * it writes a config, database and serial file, makes two self-signed authorities, then has the
 * first sign three server certificates that differ in validity and names. Every openssl call runs
 * with the folder as working directory, so the bare file names in arguments and config resolve
 * there. Any failing step raises with openssl's merged output, leaving the object unbuilt.
 */
#include "tests/support/test_certificates.h"

#include <QFile>
#include <QProcess>
#include <stdexcept>

namespace parlumo::test {

namespace {

// Sections used by name below: `authority` marks the two self-signed authorities, `ca` points
// `openssl ca` at `test_ca`, whose database and serial are the files the constructor writes, and
// sign() picks `loopback` or `elsewhere` for a server's names.
const char* const kConfig = R"([req]
distinguished_name = name
prompt = no
[name]
CN = unused
[authority]
basicConstraints = critical,CA:TRUE
keyUsage = critical,keyCertSign,cRLSign
subjectKeyIdentifier = hash
[ca]
default_ca = test_ca
[test_ca]
database = index.txt
new_certs_dir = .
serial = serial
default_md = sha256
policy = any_name
unique_subject = no
[any_name]
commonName = supplied
[loopback]
basicConstraints = CA:FALSE
subjectAltName = IP:127.0.0.1,DNS:localhost
extendedKeyUsage = serverAuth
[elsewhere]
basicConstraints = CA:FALSE
subjectAltName = DNS:elsewhere.example
extendedKeyUsage = serverAuth
)";

void write(const QString& path, const QByteArray& content) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

const QStringList kNewKey{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};

} // namespace

TestCertificates::TestCertificates() {
    if (!folder_.isValid())
        throw std::runtime_error("no temporary folder for the certificates");
    write(path("openssl.cnf"), kConfig);
    write(path("index.txt"), {});
    // `openssl ca` needs the serial file and the database to exist before its first signing; each
    // signing takes the next serial from here.
    write(path("serial"), "1000\n");
    for (const char* name : {"ca", "other-ca"})
        openssl(QStringList{"req", "-x509", "-config", "openssl.cnf", "-extensions", "authority"} + kNewKey +
                QStringList{"-keyout",
                            QString::fromLatin1(name) + ".key",
                            "-out",
                            QString::fromLatin1(name) + ".pem",
                            "-days",
                            "2",
                            "-subj",
                            "/CN=Parlumo test " + QString::fromLatin1(name)});
    sign("valid", "loopback", {"-days", "2"});
    // Explicit start and end dates instead of -days give a window that has already passed.
    sign("expired", "loopback", {"-startdate", "20200101000000Z", "-enddate", "20200201000000Z"});
    sign("wrong-host", "elsewhere", {"-days", "2"});
}

void TestCertificates::sign(const char* name, const char* extensions, const QStringList& validity) const {
    const QString base = QString::fromLatin1(name);
    // A key and a signing request come first, then `openssl ca` signs it with ca.pem, so other-ca
    // never signs anything.
    openssl(QStringList{"req", "-new", "-config", "openssl.cnf"} + kNewKey +
            QStringList{"-keyout", base + ".key", "-out", base + ".csr", "-subj", "/CN=" + base});
    openssl(QStringList{"ca",
                        "-batch",
                        "-notext",
                        "-config",
                        "openssl.cnf",
                        "-cert",
                        "ca.pem",
                        "-keyfile",
                        "ca.key",
                        "-extensions",
                        QString::fromLatin1(extensions),
                        "-in",
                        base + ".csr",
                        "-out",
                        base + ".pem"} +
            validity);
}

void TestCertificates::openssl(const QStringList& arguments) const {
    QProcess process;
    process.setWorkingDirectory(folder_.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    // A wait of -1 has no time limit; a crash and a nonzero exit both count as failure.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        throw std::runtime_error("openssl " + arguments.join(' ').toStdString() + " failed: " +
                                 process.readAll().toStdString() + process.errorString().toStdString());
}

sim::SimulatorOptions httpsOptions(const ServerCertificate& certificate) {
    sim::SimulatorOptions options;
    options.tlsCert = certificate.certificate.toStdString();
    options.tlsKey = certificate.key.toStdString();
    return options;
}

} // namespace parlumo::test
