#pragma once

#include "exchange/window_exchange.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace parlumo::test {

// Runs the event loop until no child of type T of the open windows is `busy`, for at most 30 s;
// whether none is left busy.
template <typename T, typename Busy> bool waitWhileAnyChildIs(Busy busy) {
    const QDeadlineTimer deadline(30000);
    auto anyBusy = [&busy] {
        for (const QWidget* window : QApplication::topLevelWidgets())
            for (const T* child : window->findChildren<T*>())
                if (busy(*child))
                    return true;
        return false;
    };
    while (anyBusy() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return !anyBusy();
}

// Runs the event loop until no exchange that a window waits for is running, so the step after
// each has run. Fails the test when one runs longer than any loopback exchange does.
inline void waitForExchanges() {
    EXPECT_TRUE(waitWhileAnyChildIs<WindowExchange>([](const WindowExchange& e) { return e.running(); }))
        << "an exchange still runs";
}

} // namespace parlumo::test
