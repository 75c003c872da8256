#pragma once

#include "exchange/service_call.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

namespace parlumo {

// An exchange that a click waits for (login, balance, password, registration). The work runs on
// the program's workers; meanwhile `window` takes no input and the busy cursor shows, and the
// window goes on repainting and moving. When the exchange ends the window is given back as it
// was (enabled state and focus), then the step that follows it runs: `answered` with the reply
// or `failed` with the reason. No event loop is nested, so nothing else runs inside a handler.
class WindowExchange : public QObject {
    Q_OBJECT
public:
    using Then = std::function<void(const QString&)>;

    WindowExchange(QWidget* window, Workers& workers);
    ~WindowExchange() override;

    bool running() const { return call_.running(); }
    // Starts the work; ignored while an exchange runs (the window takes no input then, so only
    // the program itself can ask twice, and the first answer serves both).
    void start(ServiceCall::Work work, Then answered, Then failed);
    // The GET of an account exchange: `answered` gets the body of a 200 reply, or an empty text
    // on any failure, which the account screens read like any reply they do not know.
    void fetch(const QString& url, const QString& caFile, const Then& answered);
    // As ServiceCall::certificateProblem, for the last exchange.
    const QString& certificateProblem() const { return call_.certificateProblem(); }

private:
    void giveWindowBack();
    void finish(const Then& step, const QString& text);

    QWidget* window_;
    ServiceCall call_;
    QPointer<QWidget> focus_;
    bool wasEnabled_ = true;
    bool holdsWindow_ = false;
    Then answered_;
    Then failed_;
};

} // namespace parlumo
