/*
 * Turns a fetched news page into display text and runs the delayed fetch as a worker job. run
 * waits for the delay, fetches the page, and emits fetched with the text and then finished. A stop
 * during the wait or after the fetch returns without emitting.
 */
#include "sms/news_fetch.h"

#include "service/http.h"
#include "text/excerpt.h"

namespace parlumo {

QString newsText(const QString& page) {
    // An empty page is taken as a failed connection.
    if (page.isEmpty())
        return QStringLiteral("无法连接消息服务器，请重新登录！");
    QString text = page;
    text.replace(QStringLiteral("<br>"), QStringLiteral("\n"));
    // One line per line of the text: a final break opens no empty line.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return excerpt(text, kMaxNewsChars);
}

load_http_new_Thread::load_http_new_Thread(
    Workers& workers, QString newsUrl, QString caFile, std::chrono::milliseconds delay, QObject* parent)
    : WorkerJob(workers, parent), newsUrl_(std::move(newsUrl)), caFile_(std::move(caFile)), delay_(delay) {}

void load_http_new_Thread::run() {
    // A false return from the sleep ends the job before any request is made.
    if (!clock().sleep(delay_, stopRequested()))
        return;
    const QString page = HttpGetText(newsUrl_, caFile_, limits::kPages, &stopRequested());
    if (stopRequested())
        return;
    Q_EMIT fetched(newsText(page));
    Q_EMIT finished();
}

} // namespace parlumo
