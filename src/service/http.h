#pragma once

#include "text/error.h"
#include "text/trim_controls.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

namespace parlumo {

// What one exchange may take: connect and total time-outs, and the largest reply body it reads.
// A time-out or a larger reply counts as that exchange's network failure.
struct HttpLimits {
    long connectMs;
    long totalMs;
    qint64 maxReplyBytes;
};

namespace limits {
inline constexpr qint64 kKiB = 1024;
inline constexpr qint64 kMiB = 1024 * kKiB;
// Login, balance, password, registration: a record of a few hundred bytes.
inline constexpr HttpLimits kAccount{10'000, 30'000, 64 * kKiB};
// One SMS batch of up to 5000 numbers: the reply is a result code.
inline constexpr HttpLimits kGateway{10'000, 120'000, 64 * kKiB};
// The reply box: every waiting reply at once, up to about 1 KB each.
inline constexpr HttpLimits kReplies{10'000, 60'000, 32 * kMiB};
// News page, update check, call page, progress polls: a progress page lists every number of a
// task, up to about 300 bytes each.
inline constexpr HttpLimits kPages{10'000, 20'000, 32 * kMiB};
// SOAP calls that carry a file: the reply is a code or a task number in an envelope.
inline constexpr HttpLimits kSoap{10'000, 300'000, 1 * kMiB};
} // namespace limits

class HttpError : public Error {
public:
    using Error::Error;
    // An exchange refused for its certificates: the server's failed verification, or the user's
    // certificate authority file cannot be used. The problem is one line for the user: what went
    // wrong in the program's words, then libcurl's or the file's reason.
    HttpError(const QString& reason, const QString& certificateProblem)
        : Error(reason), certificateProblem_(certificateProblem) {}
    // Empty for every other failure.
    const QString& certificateProblem() const { return certificateProblem_; }

    // An exchange that failed before any byte of its request went out (no host, connection
    // refused): the server cannot have acted on it.
    struct NothingSent {};
    HttpError(const QString& reason, NothingSent) : Error(reason), nothingSent_(true) {}
    bool nothingSent() const { return nothingSent_; }

private:
    QString certificateProblem_;
    bool nothingSent_ = false;
};

// What the user is told of an exchange that got no reply: its own message, followed on a line of
// its own by the certificate problem when the exchange was refused for one; the message alone
// otherwise.
QString withCertificateProblem(const QString& message, const QString& certificateProblem);

struct HttpRequest {
    QByteArray method = "GET";
    QString url;
    QList<QByteArray> headers;
    QByteArray body;
    HttpLimits limits = limits::kAccount;
    QByteArray userAgent;
    // An https address is verified against the system's certificate authorities and, when this
    // names a PEM file, against its authorities as well. A plain http address ignores it.
    QString caFile;
    // When set, the exchange is abandoned as soon as it turns true (a worker being stopped).
    const std::atomic<bool>* cancelled = nullptr;
    // When set, told how many bytes of the body have gone out, of how many, as the upload runs.
    std::function<void(qint64 sent, qint64 total)> uploaded;
};

struct HttpResponse {
    long status = 0;
    QByteArray body;
};

class CertificateAuthorities;

// A handle kept for a run of exchanges on one thread (a job posting batch after batch): each
// exchange is set up afresh, with its own limits, cancel and errors, and reuses the connection
// the one before left open and the certificate authorities read for the first exchange of their
// file. Used by the thread that made it, one exchange at a time.
class HttpSession {
public:
    HttpSession();
    ~HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    // Raises HttpError when no reply arrives (no host, refused, dropped, timed out) or the reply
    // is larger than the limit; an HTTP error status is a reply like any other.
    HttpResponse exchange(const HttpRequest& request);

private:
    const CertificateAuthorities& authoritiesOf(const QString& caFile);

    void* handle_ = nullptr; // the library's easy handle, made by the first exchange
    std::unique_ptr<CertificateAuthorities> authorities_;
};

// One exchange on its own handle, as HttpSession::exchange.
HttpResponse httpExchange(const HttpRequest& request);

// Synchronous GET: the body of a 200 reply read as GBK, surrounding blanks and control characters
// removed; any other reply gives an empty text, and a failed exchange raises HttpError.
QString HttpGetReply(const QString& url,
                     const QString& caFile,
                     HttpLimits limits = limits::kAccount,
                     const std::atomic<bool>* cancelled = nullptr);
// The same GET, a failure of any kind giving an empty text.
QString HttpGetText(const QString& url,
                    const QString& caFile,
                    HttpLimits limits = limits::kAccount,
                    const std::atomic<bool>* cancelled = nullptr);

// Form POST of fields already written as name=encoded value, joined by "&" in the given order.
// Returns the reply body read as GBK; a failed exchange or an HTTP error status raises HttpError.
QString HttpPostForm(const QString& url,
                     const QString& caFile,
                     const QStringList& fields,
                     HttpLimits limits = limits::kGateway,
                     const std::atomic<bool>* cancelled = nullptr);
// The same POST over a kept session.
QString HttpPostForm(HttpSession& session,
                     const QString& url,
                     const QString& caFile,
                     const QStringList& fields,
                     HttpLimits limits = limits::kGateway,
                     const std::atomic<bool>* cancelled = nullptr);

// Releases the HTTP library at the program's end, when an exchange has opened it; lives as long as
// the program.
class HttpLibrary {
public:
    HttpLibrary() = default;
    ~HttpLibrary();
    HttpLibrary(const HttpLibrary&) = delete;
    HttpLibrary& operator=(const HttpLibrary&) = delete;
};

} // namespace parlumo
