#include "exchange/window_exchange.h"

#include "exchange/logging.h"
#include "service/http.h"
#include "text/ignored_error.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

namespace parlumo {

WindowExchange::WindowExchange(QWidget* window, Workers& workers)
    : QObject(window), window_(window), workers_(workers), call_(workers) {
    connect(&call_, &ServiceCall::answered, this, [this](const QString& reply) { finish(answered_, reply); });
    connect(&call_, &ServiceCall::failed, this, [this](const QString& reason) { finish(failed_, reason); });
}

// The window is being destroyed with this object (its child): only the cursor is given back.
WindowExchange::~WindowExchange() {
    if (holdsWindow_)
        QApplication::restoreOverrideCursor();
}

void WindowExchange::start(ServiceCall::Work work, Then answered, Then failed) {
    if (running())
        return;
    answered_ = std::move(answered);
    failed_ = std::move(failed);
    holdWindow();
    call_.start(std::move(work));
}

void WindowExchange::fetch(const QString& url, const QString& caFile, const Then& answered) {
    start(
        [url, caFile](const SoapCallControl& control) {
            try {
                return HttpGetReply(url, caFile, limits::kAccount, control.cancelled);
            } catch (const HttpError& error) {
                // The failure reads like an empty reply; its certificate problem stays for the
                // message that the screen shows.
                ignoreError(exchangeLog(), "a GET of the service", error);
                throw;
            }
        },
        answered,
        [answered](const QString&) { answered(QString()); });
}

void WindowExchange::holdWindow() {
    focus_ = window_->focusWidget();
    wasEnabled_ = window_->isEnabled();
    window_->setEnabled(false);
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    holdsWindow_ = true;
}

void WindowExchange::giveWindowBack() {
    if (!holdsWindow_)
        return;
    holdsWindow_ = false;
    QApplication::restoreOverrideCursor();
    window_->setEnabled(wasEnabled_);
    if (focus_)
        focus_->setFocus();
}

void WindowExchange::finish(const Then& step, const QString& text) {
    giveWindowBack();
    // The step may start the next exchange, which replaces the steps held here.
    const Then current = step;
    if (current)
        current(text);
}

} // namespace parlumo
