#include "service/http.h"
#include "tests/support/test_database.h"

#include <QApplication>
#include <gtest/gtest.h>

// Every test runs with an offscreen application object, so screens can be built and grabbed. No
// test reaches the user's keyring: the session bus is the private one that tests/support/with-keyring
// starts, or none.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("PARLUMO_TEST_PRIVATE_BUS"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    parlumo::HttpLibrary http;
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    if (parlumo::test::onPostgresql())
        parlumo::test::dropClusterDatabases();
    return result;
}
