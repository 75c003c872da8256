/*
 * Runs one piece of service work on the workers while a nested event loop keeps the interface
 * alive, with the window disabled and a busy cursor up. The loop ends on the call's answered or
 * failed signal. The window's enabled state and focused child are then restored, and the reply is
 * returned or the reason thrown. fetchWhileResponsive wraps an account-limited HTTP GET in it.
 */
#include "widgets/responsive_exchange.h"

#include "service/http.h"
#include "toolkit/busy_cursor.h"

#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace parlumo {

QString exchangeWhileResponsive(QWidget* window, Workers& workers, ServiceCall::Work work) {
    const BusyCursor busy;
    // A QPointer turns null if the focused widget is deleted while the loop runs, so the restore
    // below skips it rather than touching a destroyed object.
    const QPointer<QWidget> focus = window->focusWidget();
    const bool wasEnabled = window->isEnabled();
    window->setEnabled(false);

    QString reply;
    QString failure;
    bool failed = false;
    QEventLoop loop;
    ServiceCall call(workers);
    QObject::connect(&call, &ServiceCall::answered, &loop, [&](const QString& answer) {
        reply = answer;
        loop.quit();
    });
    QObject::connect(&call, &ServiceCall::failed, &loop, [&](const QString& reason) {
        failed = true;
        failure = reason;
        loop.quit();
    });
    call.start(std::move(work));
    loop.exec();

    // Restored before the throw, so a failed exchange still leaves the window as enabled and
    // focused as before the click.
    window->setEnabled(wasEnabled);
    if (focus)
        focus->setFocus();
    if (failed)
        throw Error(failure);
    return reply;
}

QString fetchWhileResponsive(QWidget* window, Workers& workers, const QString& url) {
    return exchangeWhileResponsive(window, workers, [url](const SoapCallControl& control) {
        return HttpGetText(url, limits::kAccount, control.cancelled);
    });
}

} // namespace parlumo
