#pragma once

#include <QString>
#include <curl/curl.h>
#include <memory>

namespace parlumo {

// The certificate authorities of a PEM file of the user's, trusted by an https exchange besides the
// system's. libcurl's TLS library must be OpenSSL 3: the authorities are added to the store of
// each connection it opens, which holds the system's already.
class CertificateAuthorities {
public:
    // Reads the file. Raises Error with the user's message, which names the file and says whether
    // it is missing, cannot be read or holds no certificate, or that libcurl's TLS library is not
    // OpenSSL 3: the exchange is then never made, so never made without the authority the user
    // asked for.
    explicit CertificateAuthorities(const QString& file);
    ~CertificateAuthorities();
    CertificateAuthorities(const CertificateAuthorities&) = delete;
    CertificateAuthorities& operator=(const CertificateAuthorities&) = delete;

    // Sets the handle up to add the authorities to every connection it opens while this lives.
    // Raises Error, as the constructor does, when libcurl cannot take them.
    void addTo(CURL* handle) const;

private:
    struct Certificates;
    QString file_;
    std::unique_ptr<Certificates> certificates_;
};

} // namespace parlumo
