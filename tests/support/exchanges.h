#pragma once

#include "widgets/window_exchange.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace parlumo::test {

// Runs the event loop until no exchange that a window waits for is running, so the step after
// each has run. Fails the test when one runs longer than any loopback exchange does.
inline void waitForExchanges() {
    const QDeadlineTimer deadline(30000);
    auto running = [] {
        for (const QWidget* window : QApplication::topLevelWidgets())
            for (const WindowExchange* exchange : window->findChildren<WindowExchange*>())
                if (exchange->running())
                    return true;
        return false;
    };
    while (running() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    EXPECT_FALSE(running()) << "an exchange still runs";
}

} // namespace parlumo::test
