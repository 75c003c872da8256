/*
 * Installs an application-wide event filter that builds the program's remaining screens. The first
 * input event anywhere builds them before that event is delivered. The first paint of the login
 * screen or one of its children instead queues a build for after pending events. Either path
 * removes the filter, and Program ignores repeat calls.
 */
#include "app/remaining_screens.h"

#include "app/program.h"
#include "login/login_screen.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace parlumo {

namespace {

bool isInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
        return true;
    default:
        return false;
    }
}

// Parented to the login screen, so the filter object is deleted with it.
class RemainingScreens final : public QObject {
public:
    RemainingScreens(Program& program, QWidget* loginScreen)
        : QObject(loginScreen), program_(program), login_(loginScreen) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (isInput(event->type())) {
            build();
        } else if (event->type() == QEvent::Paint && !queued_ && watched->isWidgetType() &&
                   (watched == login_ || login_->isAncestorOf(static_cast<QWidget*>(watched)))) {
            queued_ = true;
            // Behind whatever the paint itself queued, then once the waiting events are handled.
            QMetaObject::invokeMethod(this, &RemainingScreens::buildWhenIdle, Qt::QueuedConnection);
        }
        // The event is never consumed: input still reaches its target after the build.
        return false;
    }

private:
    // A zero-time single-shot timer fires only after the event loop has handled the events already
    // waiting.
    void buildWhenIdle() {
        auto* idle = new QTimer(this);
        idle->setSingleShot(true);
        connect(idle, &QTimer::timeout, this, &RemainingScreens::build);
        idle->start(0);
    }

    void build() {
        qApp->removeEventFilter(this);
        program_.buildRemainingScreens();
    }

    Program& program_;
    QWidget* login_;
    bool queued_ = false;
};

} // namespace

void buildRemainingScreensOnceShown(Program& program) {
    qApp->installEventFilter(new RemainingScreens(program, program.screens().login));
}

} // namespace parlumo
