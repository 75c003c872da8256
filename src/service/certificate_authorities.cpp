#include "service/certificate_authorities.h"

#include "service/curl_library.h"
#include "text/error.h"
#include "text/one_line.h"
#include "text/runtime_library.h"

#include <QFile>
#include <QFileInfo>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <vector>

namespace parlumo {

namespace {

// The functions of OpenSSL that reading and adding the authorities needs. Opened like libcurl, when
// an exchange first needs them, from the libraries libcurl itself uses.
struct OpenSsl {
    decltype(&BIO_new_mem_buf) bio_new_mem_buf;
    decltype(&BIO_free) bio_free;
    decltype(&PEM_read_bio_X509) pem_read_bio_x509;
    decltype(&X509_free) x509_free;
    decltype(&X509_STORE_add_cert) x509_store_add_cert;
    decltype(&ERR_clear_error) err_clear_error;
    decltype(&SSL_CTX_get_cert_store) ssl_ctx_get_cert_store;
};

// The file cannot be used for a reason of the program's, not of the file's.
QString unusable(const QString& file, const QString& why) {
    return QStringLiteral("无法使用证书文件 %1：%2").arg(file, oneLine(why));
}

QString unreadable(const QString& file, const QString& why) {
    return QStringLiteral("无法读取证书文件 %1：%2").arg(file, oneLine(why));
}

[[noreturn]] void refuse(const QString& problem) {
    throw Error(problem);
}

OpenSsl open() {
    OpenSsl ssl{};
    const RuntimeLibrary crypto("libcrypto.so.3");
    crypto.find("BIO_new_mem_buf", ssl.bio_new_mem_buf);
    crypto.find("BIO_free", ssl.bio_free);
    crypto.find("PEM_read_bio_X509", ssl.pem_read_bio_x509);
    crypto.find("X509_free", ssl.x509_free);
    crypto.find("X509_STORE_add_cert", ssl.x509_store_add_cert);
    crypto.find("ERR_clear_error", ssl.err_clear_error);
    const RuntimeLibrary library("libssl.so.3");
    library.find("SSL_CTX_get_cert_store", ssl.ssl_ctx_get_cert_store);
    return ssl;
}

// OpenSSL 3, once libcurl is known to use it; raises Error naming the file otherwise.
const OpenSsl& openSsl(const QString& file) {
    const curl_version_info_data* version = curlLibrary().version_info(CURLVERSION_NOW);
    const QString backend =
        version && version->ssl_version ? QString::fromUtf8(version->ssl_version) : QString();
    if (!backend.startsWith(QLatin1String("OpenSSL/3.")))
        refuse(unusable(file,
                        QStringLiteral("需要以 OpenSSL 3 构建的 libcurl，现用的是 %1")
                            .arg(backend.isEmpty() ? QStringLiteral("没有 TLS 库的版本") : backend)));
    try {
        static const OpenSsl ssl = open();
        return ssl;
    } catch (const Error& error) {
        refuse(unusable(file, error.reason()));
    }
}

} // namespace

struct CertificateAuthorities::Certificates {
    const OpenSsl& ssl;
    std::vector<X509*> list;

    ~Certificates() {
        for (X509* certificate : list)
            ssl.x509_free(certificate);
    }
};

CertificateAuthorities::CertificateAuthorities(const QString& file) : file_(file) {
    const OpenSsl& ssl = openSsl(file);
    QFile source(file);
    if (!QFileInfo::exists(file))
        refuse(QStringLiteral("找不到证书文件 %1").arg(file));
    if (!source.open(QIODevice::ReadOnly))
        refuse(unreadable(file, source.errorString()));
    const QByteArray pem = source.readAll();
    certificates_.reset(new Certificates{ssl, {}});
    BIO* input = ssl.bio_new_mem_buf(pem.constData(), static_cast<int>(pem.size()));
    if (!input)
        refuse(unreadable(file, QStringLiteral("内存不足")));
    while (X509* certificate = ssl.pem_read_bio_x509(input, nullptr, nullptr, nullptr))
        certificates_->list.push_back(certificate);
    ssl.bio_free(input);
    ssl.err_clear_error();
    if (certificates_->list.empty())
        refuse(QStringLiteral("证书文件 %1 中没有证书（PEM 格式）").arg(file));
}

CertificateAuthorities::~CertificateAuthorities() = default;

void CertificateAuthorities::addTo(CURL* handle) const {
    // Called by libcurl with the context of each new connection, after it loaded the system's
    // authorities into the context's store.
    const curl_ssl_ctx_callback addAuthorities = [](CURL*, void* context, void* certificates) {
        const auto* held = static_cast<const Certificates*>(certificates);
        X509_STORE* store = held->ssl.ssl_ctx_get_cert_store(static_cast<SSL_CTX*>(context));
        // An authority the store holds already is refused as a duplicate, which changes nothing.
        for (X509* certificate : held->list)
            held->ssl.x509_store_add_cert(store, certificate);
        held->ssl.err_clear_error();
        return CURLE_OK;
    };
    const CurlLibrary& curl = curlLibrary();
    if (curl.easy_setopt(handle, CURLOPT_SSL_CTX_FUNCTION, addAuthorities) != CURLE_OK)
        refuse(unusable(file_, QStringLiteral("libcurl 不支持 TLS 连接的设置回调")));
    curl.easy_setopt(handle, CURLOPT_SSL_CTX_DATA, certificates_.get());
}

} // namespace parlumo
