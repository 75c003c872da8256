#include "service/certificate_authorities.h"

#include "service/curl_library.h"
#include "service/logging.h"
#include "text/error.h"
#include "text/one_line.h"

#include <QFile>
#include <QFileInfo>

namespace parlumo {

namespace {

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

// The file of the system's authorities that libcurl reads when no option names another: the one
// it was built with, or Debian's.
QString systemBundle() {
    const curl_version_info_data* version = curlLibrary().version_info(CURLVERSION_NOW);
    if (version && version->age >= CURLVERSION_NINTH && version->cainfo && *version->cainfo)
        return QFile::decodeName(version->cainfo);
    return QStringLiteral("/etc/ssl/certs/ca-certificates.crt");
}

} // namespace

CertificateAuthorities::CertificateAuthorities(const QString& file)
    : CertificateAuthorities(file, systemBundle()) {}

CertificateAuthorities::CertificateAuthorities(const QString& file, const QString& systemBundle)
    : file_(file) {
    QFile source(file);
    if (!QFileInfo::exists(file))
        refuse(QStringLiteral("找不到证书文件 %1").arg(file));
    if (!source.open(QIODevice::ReadOnly))
        refuse(unreadable(file, source.errorString()));
    const QByteArray own = source.readAll();
    if (!own.contains("-----BEGIN CERTIFICATE-----"))
        refuse(QStringLiteral("证书文件 %1 中没有证书（PEM 格式）").arg(file));
    // Without the system's file the exchange goes on with the user's authorities and libcurl's
    // folder of the system's (CApath), which the bundle does not replace.
    QFile system(systemBundle);
    if (system.open(QIODevice::ReadOnly)) {
        bundle_ = system.readAll();
        // The user's first certificate begins on a line of its own.
        if (!bundle_.isEmpty() && !bundle_.endsWith('\n'))
            bundle_ += '\n';
    } else {
        qCWarning(serviceLog).noquote()
            << "system certificate authorities not read:" << systemBundle << system.errorString();
    }
    bundle_ += own;
}

void CertificateAuthorities::addTo(CURL* handle) const {
    // libcurl copies the bundle, and reads it for each new connection in place of its own file of
    // the system's authorities.
    curl_blob blob{
        const_cast<char*>(bundle_.constData()), static_cast<size_t>(bundle_.size()), CURL_BLOB_COPY};
    const CurlLibrary& curl = curlLibrary();
    const CURLcode result = curl.easy_setopt(handle, CURLOPT_CAINFO_BLOB, &blob);
    if (result != CURLE_OK)
        refuse(unusable(file_,
                        QStringLiteral("libcurl 不能从内存读取证书：%1")
                            .arg(QString::fromUtf8(curl.easy_strerror(result)))));
}

} // namespace parlumo
