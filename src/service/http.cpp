#include "service/http.h"

#include "service/certificate_authorities.h"
#include "service/curl_library.h"
#include "service/logging.h"
#include "text/gbk.h"
#include "text/ignored_error.h"
#include "text/one_line.h"

#include <QtGlobal>
#include <cstring>
#include <memory>

namespace parlumo {

namespace {

// The reply body as it arrives, read no further than the exchange's limit.
struct ReplyBody {
    QByteArray bytes;
    qint64 maxBytes = 0;
    bool tooLarge = false;
};

// Called by libcurl with each piece of the body; a piece past the limit stops the transfer.
size_t appendBody(char* data, size_t size, size_t count, void* target) {
    auto* body = static_cast<ReplyBody*>(target);
    const size_t length = size * count;
    if (static_cast<qint64>(length) > body->maxBytes - body->bytes.size()) {
        body->tooLarge = true;
        return CURL_WRITEFUNC_ERROR;
    }
    body->bytes.append(data, static_cast<qsizetype>(length));
    return length;
}

// The request body as it goes out. It cannot be rewound, so that libcurl never posts it a second
// time on its own: on a kept connection the server closed, it retries only a request that had not
// begun to send its body, and anything else fails as it would on a new connection.
struct RequestBody {
    const QByteArray& bytes;
    qsizetype sent = 0;
};

size_t readBody(char* buffer, size_t size, size_t count, void* source) {
    auto* body = static_cast<RequestBody*>(source);
    const auto length = static_cast<qsizetype>(qMin<size_t>(size * count, body->bytes.size() - body->sent));
    std::memcpy(buffer, body->bytes.constData() + body->sent, length);
    body->sent += length;
    return static_cast<size_t>(length);
}

// Called by libcurl while the exchange runs: reports the upload and abandons a cancelled exchange.
int followTransfer(void* request, curl_off_t, curl_off_t, curl_off_t uploadTotal, curl_off_t uploaded) {
    const auto* r = static_cast<const HttpRequest*>(request);
    if (r->uploaded && uploadTotal > 0)
        r->uploaded(uploaded, uploadTotal);
    return r->cancelled && r->cancelled->load() ? 1 : 0;
}

// PARLUMO_HTTP_TIMEOUT_CAP_MS, when set, caps every exchange's total time-out, so that a test
// of a stalled service fails in moments; unset, each exchange keeps its own.
long totalTimeout(const HttpLimits& limits) {
    bool set = false;
    const long cap = qEnvironmentVariableIntValue("PARLUMO_HTTP_TIMEOUT_CAP_MS", &set);
    return set && cap > 0 ? qMin(cap, limits.totalMs) : limits.totalMs;
}

bool isHttps(const QString& url) {
    return url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// The results by which libcurl refuses a server's certificate or the authorities to check it with.
bool isCertificateFailure(CURLcode result) {
    return result == CURLE_PEER_FAILED_VERIFICATION || result == CURLE_SSL_CACERT_BADFILE;
}

HttpError certificateFailure(const QString& url, const QString& problem) {
    return HttpError(QStringLiteral("%1: %2").arg(url, problem), problem);
}

// libcurl's reason for refusing the server's certificate, after the program's words.
QString verificationProblem(const QString& reason) {
    return QStringLiteral("证书验证失败：") + oneLine(reason);
}

struct SlistDeleter {
    const CurlLibrary& curl;
    void operator()(curl_slist* list) const { curl.slist_free_all(list); }
};

} // namespace

QString withCertificateProblem(const QString& message, const QString& certificateProblem) {
    if (certificateProblem.isEmpty())
        return message;
    return message + QStringLiteral("\r\n") + certificateProblem;
}

HttpSession::HttpSession() = default;

HttpSession::~HttpSession() {
    if (handle_)
        curlLibrary().easy_cleanup(handle_);
}

const CertificateAuthorities& HttpSession::authoritiesOf(const QString& caFile) {
    if (!authorities_ || authorities_->file() != caFile)
        authorities_ = std::make_unique<CertificateAuthorities>(caFile);
    return *authorities_;
}

HttpResponse HttpSession::exchange(const HttpRequest& request) {
    const CurlLibrary& curl = curlLibrary();
    if (!handle_)
        handle_ = curl.easy_init();
    CURL* h = handle_;
    if (!h)
        throw HttpError(QStringLiteral("HTTP client unavailable"));
    // Every option of the exchange before goes; its open connection stays for this one.
    curl.easy_reset(h);
    // libcurl verifies an https server's certificate and name by default, against the system's
    // authorities; the user's own are added to them. The handle keeps its own copy of both.
    if (!request.caFile.isEmpty() && isHttps(request.url)) {
        try {
            authoritiesOf(request.caFile).addTo(h);
        } catch (const Error& error) {
            throw certificateFailure(request.url, error.reason());
        }
    }
    ReplyBody body;
    body.maxBytes = request.limits.maxReplyBytes;
    const QByteArray url = request.url.toUtf8();

    std::unique_ptr<curl_slist, SlistDeleter> headers(nullptr, SlistDeleter{curl});
    auto addHeader = [&headers, &curl](const QByteArray& line) {
        curl_slist* grown = curl.slist_append(headers.get(), line.constData());
        if (!grown)
            throw HttpError(QStringLiteral("HTTP client out of memory"));
        headers.release();
        headers.reset(grown);
    };
    for (const QByteArray& header : request.headers)
        addHeader(header);
    // Bodies go out at once; no server here answers "100 Continue".
    addHeader("Expect:");

    curl.easy_setopt(h, CURLOPT_URL, url.constData());
    curl.easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, request.limits.connectMs);
    curl.easy_setopt(h, CURLOPT_TIMEOUT_MS, totalTimeout(request.limits));
    curl.easy_setopt(h, CURLOPT_WRITEFUNCTION, appendBody);
    curl.easy_setopt(h, CURLOPT_WRITEDATA, &body);
    curl.easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl.easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // A connection idle for a second or more is not reused, so that a server's short keep-alive
    // cannot close it under a request: exchanges a second or more apart each open their own.
    curl.easy_setopt(h, CURLOPT_MAXAGE_CONN, 0L);
    if (!request.userAgent.isEmpty())
        curl.easy_setopt(h, CURLOPT_USERAGENT, request.userAgent.constData());
    char failure[CURL_ERROR_SIZE] = {};
    curl.easy_setopt(h, CURLOPT_ERRORBUFFER, failure);
    if (request.cancelled || request.uploaded) {
        curl.easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        curl.easy_setopt(h, CURLOPT_XFERINFOFUNCTION, followTransfer);
        curl.easy_setopt(h, CURLOPT_XFERINFODATA, const_cast<HttpRequest*>(&request));
    }
    RequestBody sent{request.body};
    if (request.method == "POST") {
        curl.easy_setopt(h, CURLOPT_POST, 1L);
        curl.easy_setopt(h, CURLOPT_READFUNCTION, readBody);
        curl.easy_setopt(h, CURLOPT_READDATA, &sent);
        curl.easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }

    const CURLcode result = curl.easy_perform(h);
    // The handle outlives this exchange; nothing of it may point here any longer.
    curl.easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);
    if (body.tooLarge)
        throw HttpError(QStringLiteral("%1: the reply is too large (more than %2 bytes)")
                            .arg(request.url)
                            .arg(body.maxBytes));
    if (isCertificateFailure(result)) {
        throw certificateFailure(request.url,
                                 verificationProblem(failure[0]
                                                         ? QString::fromUtf8(failure)
                                                         : QString::fromUtf8(curl.easy_strerror(result))));
    }
    if (result != CURLE_OK) {
        const QString reason =
            QStringLiteral("%1: %2").arg(request.url, QString::fromUtf8(curl.easy_strerror(result)));
        long requestBytes = 0;
        curl.easy_getinfo(h, CURLINFO_REQUEST_SIZE, &requestBytes);
        if (requestBytes == 0)
            throw HttpError(reason, HttpError::NothingSent{});
        throw HttpError(reason);
    }
    HttpResponse response;
    response.body = std::move(body.bytes);
    curl.easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
    return response;
}

HttpResponse httpExchange(const HttpRequest& request) {
    HttpSession session;
    return session.exchange(request);
}

QString HttpGetReply(const QString& url,
                     const QString& caFile,
                     HttpLimits limits,
                     const std::atomic<bool>* cancelled) {
    HttpRequest request;
    request.url = url;
    request.caFile = caFile;
    request.limits = limits;
    request.cancelled = cancelled;
    const HttpResponse response = httpExchange(request);
    return response.status == 200 ? trimControls(fromGbk(response.body)) : QString();
}

QString HttpGetText(const QString& url,
                    const QString& caFile,
                    HttpLimits limits,
                    const std::atomic<bool>* cancelled) {
    try {
        return HttpGetReply(url, caFile, limits, cancelled);
    } catch (const HttpError& error) {
        // An unreachable service reads like an empty reply; the callers treat both alike.
        ignoreError(serviceLog(), "a GET of the service", error);
    }
    return QString();
}

QString HttpPostForm(const QString& url,
                     const QString& caFile,
                     const QStringList& fields,
                     HttpLimits limits,
                     const std::atomic<bool>* cancelled) {
    HttpSession session;
    return HttpPostForm(session, url, caFile, fields, limits, cancelled);
}

QString HttpPostForm(HttpSession& session,
                     const QString& url,
                     const QString& caFile,
                     const QStringList& fields,
                     HttpLimits limits,
                     const std::atomic<bool>* cancelled) {
    HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.caFile = caFile;
    request.limits = limits;
    request.cancelled = cancelled;
    request.headers = {"Content-Type: application/x-www-form-urlencoded"};
    request.body = toGbk(trimControls(fields.join(QLatin1Char('&'))));
    const HttpResponse response = session.exchange(request);
    if (response.status < 200 || response.status >= 300)
        throw HttpError(QStringLiteral("%1: HTTP %2").arg(url).arg(response.status));
    return fromGbk(response.body);
}

HttpLibrary::~HttpLibrary() {
    if (const CurlLibrary* curl = curlLibraryIfOpened())
        curl->global_cleanup();
}

} // namespace parlumo
