#pragma once

#include "core/workers.h"

#include <QObject>
#include <chrono>

namespace parlumo {

// The most characters of news the compose screen shows.
inline constexpr qsizetype kMaxNewsChars = 2000;

// The news page, "<br>" turned into line breaks (a final one opens no empty line) and cut to
// kMaxNewsChars characters; the connection message when nothing comes.
QString newsText(const QString& page);

// Fetches the news page for the compose screen after a short wait, as a job of the workers, and
// hands the text over; `finished` follows, fetched or not. Cancelled, it abandons the wait or the
// exchange and hands nothing over.
class load_http_new_Thread : public WorkerJob {
    Q_OBJECT
public:
    load_http_new_Thread(Workers& workers,
                         QString newsUrl,
                         QString caFile,
                         std::chrono::milliseconds delay,
                         QObject* parent = nullptr);

Q_SIGNALS:
    void fetched(const QString& text);
    void finished();

protected:
    void run() override;

private:
    const QString newsUrl_;
    const QString caFile_;
    const std::chrono::milliseconds delay_;
};

} // namespace parlumo
