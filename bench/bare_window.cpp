// The start-up anchors: a bare Qt window, shown, reporting its first paint the way the program
// reports its login screen's (with PARLUMO_STARTUP_TIMING set). With --chinese the window holds
// one label of Chinese text in the application's font, so that the anchor loads the CJK font the
// login screen needs too.
#include "app/startup_timing.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(400, 300);
    if (QApplication::arguments().contains(QStringLiteral("--chinese"))) {
        auto* column = new QVBoxLayout(&window);
        column->addWidget(
            new QLabel(QStringLiteral("短信 · 彩信 · 语音 · 传真，一个窗口，全部送达"), &window));
    }
    parlumo::reportFirstPaintIfAsked(&window);
    window.show();
    return QApplication::exec();
}
