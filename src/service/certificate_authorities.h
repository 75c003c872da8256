#pragma once

#include <QByteArray>
#include <QString>
#include <curl/curl.h>

namespace parlumo {

// The certificate authorities of a PEM file of the user's, trusted by an https exchange besides the
// system's. libcurl takes one bundle in memory in place of its own file of the system's authorities
// (CURLOPT_CAINFO_BLOB), so the bundle holds both: the system's file, then the user's.
class CertificateAuthorities {
public:
    // Reads the user's file, and the system's authorities from the bundle libcurl was built to use
    // (/etc/ssl/certs/ca-certificates.crt when it names none). Raises Error with the user's
    // message, which names the file and says whether it is missing, cannot be read or holds no
    // certificate: the exchange is then never made, so never made without the authority the user
    // asked for.
    explicit CertificateAuthorities(const QString& file);
    // The same with the system's authorities read from `systemBundle`; none when it cannot be read.
    CertificateAuthorities(const QString& file, const QString& systemBundle);

    // Sets the handle up to verify with the system's authorities and the file's, read when this was
    // made; the handle keeps its own copy. Raises Error, as the constructor does, when libcurl
    // cannot take them.
    void addTo(CURL* handle) const;
    const QString& file() const { return file_; }

private:
    QString file_;
    QByteArray bundle_;
};

} // namespace parlumo
