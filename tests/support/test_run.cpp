/*
 * Wraps each test run: the constructor turns off the session bus unless a private one is asked
 * for, and exec runs the selected tests and then drops any cluster databases they made.
 */
#include "tests/support/test_run.h"

#include "tests/support/engines.h"
#include "tests/support/test_database.h"

#include <QtGlobal>
#include <gtest/gtest.h>
#include <iostream>
#include <stdexcept>

namespace parlumo::test {

TestRun::TestRun() {
    if (qEnvironmentVariableIsEmpty("PARLUMO_TEST_PRIVATE_BUS"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

int TestRun::exec(int& argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    try {
        // A bad engine selection is printed, and the run ends with 1 before any test runs.
        expandEngineFilter();
    } catch (const std::runtime_error& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    const int result = RUN_ALL_TESTS();
    if (onPostgresql())
        dropClusterDatabases();
    return result;
}

} // namespace parlumo::test
