/*
 * Wires a ServiceCall's signals to a progress bar, which starts hidden, turns busy when a call
 * begins, shows the upload's share and hides when the call ends.
 */
#include "exchange/call_indicator.h"

#include "core/service_call.h"

#include <QProgressBar>

namespace parlumo {

void showCallOn(QProgressBar* bar, ServiceCall* call) {
    constexpr int kSteps = ServiceCall::kProgressSteps;
    bar->setRange(0, kSteps);
    bar->hide();
    QObject::connect(call, &ServiceCall::begun, bar, [bar] {
        // A range of 0 to 0 makes the bar a busy indicator.
        bar->setRange(0, 0);
        bar->show();
    });
    QObject::connect(call, &ServiceCall::uploadProgressed, bar, [bar](qint64 sent, qint64 total) {
        bar->setRange(0, kSteps);
        bar->setValue(static_cast<int>(sent * kSteps / total));
    });
    QObject::connect(call, &ServiceCall::answered, bar, &QWidget::hide);
    QObject::connect(call, &ServiceCall::failed, bar, &QWidget::hide);
}

} // namespace parlumo
