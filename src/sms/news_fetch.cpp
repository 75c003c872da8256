#include "sms/news_fetch.h"

#include "service/http.h"
#include "text/excerpt.h"

namespace parlumo {

QString newsText(const QString& page) {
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
    : QObject(parent), workers_(workers), newsUrl_(std::move(newsUrl)), caFile_(std::move(caFile)),
      delay_(delay), stopRequest_(workers.onStop([this] { cancel(); })) {}

load_http_new_Thread::~load_http_new_Thread() {
    cancel();
}

void load_http_new_Thread::start() {
    task_ = workers_.run([this] { run(); });
}

void load_http_new_Thread::cancel() {
    cancelled_ = true;
    workers_.clock().wake();
    task_.wait();
}

void load_http_new_Thread::run() {
    workers_.clock().sleep(delay_, cancelled_);
    const QString page = cancelled_ ? QString() : HttpGetText(newsUrl_, caFile_, limits::kPages, &cancelled_);
    if (cancelled_)
        return;
    QMetaObject::invokeMethod(
        this,
        [this, text = newsText(page)] {
            if (cancelled_)
                return;
            Q_EMIT fetched(text);
            Q_EMIT finished();
        },
        Qt::QueuedConnection);
}

} // namespace parlumo
