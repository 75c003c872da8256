#include "exchange/window_exchange.h"

#include "tests/support/exchanges.h"

#include <QApplication>
#include <QLineEdit>
#include <QThread>
#include <atomic>
#include <memory>

namespace parlumo {
namespace {

// A task that runs until released.
struct HeldTask {
    std::shared_ptr<std::atomic<bool>> released = std::make_shared<std::atomic<bool>>(false);
    QString result;

    QString operator()() const {
        while (!*released)
            QThread::msleep(1);
        return result;
    }
};

// While a task runs the window takes no input under the busy cursor, and a second task asked for
// meanwhile is not run; then the window is given back as it was (a window disabled before stays
// so, the focus returns) and the step gets the task's result.
TEST(WindowExchangeTest, HoldsTheWindowWhileATaskRunsThenHandsOverItsResult) {
    Workers workers(2);
    for (const bool enabledBefore : {true, false}) {
        SCOPED_TRACE(enabledBefore ? "enabled before" : "disabled before");
        QWidget window;
        auto* box = new QLineEdit(&window);
        window.show();
        box->setFocus();
        window.setEnabled(enabledBefore);
        auto* exchange = new WindowExchange(&window, workers);
        HeldTask first{.result = QStringLiteral("first")};
        QStringList results;
        exchange->run(first, [&results](const QString& result) { results << result; });
        exchange->run([] { return QStringLiteral("second"); },
                      [&results](const QString& result) { results << result; });

        EXPECT_TRUE(exchange->running());
        EXPECT_FALSE(window.isEnabled());
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        *first.released = true;
        test::waitForExchanges();

        EXPECT_EQ(results, QStringList{"first"});
        EXPECT_EQ(window.isEnabled(), enabledBefore);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        if (enabledBefore) {
            EXPECT_EQ(window.focusWidget(), box);
        }
    }
}

// A window that goes while its task runs gets no step, and its busy cursor is taken back.
TEST(WindowExchangeTest, AWindowGoneMeanwhileGetsNoStep) {
    Workers workers(2);
    auto window = std::make_unique<QWidget>();
    HeldTask task;
    bool stepped = false;
    (new WindowExchange(window.get(), workers))->run(task, [&stepped](const QString&) { stepped = true; });
    window.reset();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    *task.released = true;
    workers.stop();
    QCoreApplication::processEvents();
    EXPECT_FALSE(stepped);
}

} // namespace
} // namespace parlumo
