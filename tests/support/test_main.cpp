#include "tests/support/test_run.h"

#include <QCoreApplication>

// The tests of the layers without a window toolkit run with a core application object.
int main(int argc, char** argv) {
    parlumo::test::TestRun run;
    QCoreApplication app(argc, argv);
    return run.exec(argc, argv);
}
