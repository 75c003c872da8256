#pragma once

#include "core/workers.h"

#include <QObject>
#include <atomic>
#include <chrono>

namespace parlumo {

// The most characters of news the compose screen shows.
inline constexpr qsizetype kMaxNewsChars = 2000;

// The news page, "<br>" turned into line breaks (a final one opens no empty line) and cut to
// kMaxNewsChars characters; the connection message when nothing comes.
QString newsText(const QString& page);

// Fetches the news page for the compose screen after a short wait, as a task of the workers,
// and hands the text over on the window's thread; `finished` follows, fetched or not.
class load_http_new_Thread : public QObject {
    Q_OBJECT
public:
    load_http_new_Thread(Workers& workers,
                         QString newsUrl,
                         QString caFile,
                         std::chrono::milliseconds delay,
                         QObject* parent = nullptr);
    ~load_http_new_Thread() override;

    void start();
    // Abandons the wait or the exchange and waits for the task; nothing is handed over.
    void cancel();
    bool isFinished() const { return !task_.running(); }

Q_SIGNALS:
    void fetched(const QString& text);
    void finished();

private:
    void run();

    Workers& workers_;
    QString newsUrl_;
    QString caFile_;
    std::chrono::milliseconds delay_;
    std::atomic<bool> cancelled_{false};
    WorkerTask task_;
    StopRequest stopRequest_;
};

} // namespace parlumo
