#include "tests/support/test_run.h"

#include <QApplication>

// The screens' tests run with an offscreen application object, so screens can be built and
// grabbed.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    parlumo::test::TestRun run;
    QApplication app(argc, argv);
    return run.exec(argc, argv);
}
