#pragma once

#include "service/http.h"

namespace parlumo::test {

// What every test executable does around its application object, which main() makes between the
// two: no test reaches the user's keyring (the session bus is the private one that
// tests/support/with-keyring starts, or none), and the HTTP library is released at the end.
class TestRun {
public:
    TestRun();
    // Runs the tests that the command line selects (the PostgreSQL selections of engines.h
    // expanded), then drops the cluster databases they made.
    int exec(int& argc, char** argv);

private:
    HttpLibrary http_;
};

} // namespace parlumo::test
