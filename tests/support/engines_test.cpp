// The PostgreSQL selections of the test main: the marks next to the tests expanded into a
// --gtest_filter over the suites an executable registered, and every mark that fits no suite or
// case of it refused with its name.
#include "tests/support/engines.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace parlumo::test {
namespace {

// Shared by both tests: two plain suites, one instantiation of a parameterized suite whose full
// name carries its prefix, two Server suites that need no mark, and a suite without cases, which
// no mark may name.
const std::vector<RegisteredSuite> kSuites = {
    {"DatabaseTest", {"Opens", "FileIsPrivate"}},
    {"MaintenanceTest", {"ShowsTheTree", "CopiesTheRows"}},
    {"Faults/SendFaultTest", {"Posts/reset", "Posts/closed"}},
    {"ServerLineCutTest", {"Reconnects"}},
    {"ServerSendJobTest", {"ServerComesBack"}},
    {"EmptyTest", {}},
};

// Server suites always join the kOnPostgresql filter after the marked ones. A file-only case
// follows "-" as an excluded pattern. A server-alone suite leaves kOnPostgresql for
// kOnPostgresqlAlone, which is "-*" when it selects nothing. Marking "SendFaultTest" selects
// "Faults/SendFaultTest".
TEST(EngineFilterTest, MarksSelectTheirSuitesAndCasesAndServerSuitesRunThereByName) {
    const struct {
        const char* name;
        EngineMarks marks;
        std::string onPostgresql;
        std::string alone;
    } cases[] = {
        {"no marks: the Server suites alone", {}, "ServerLineCutTest.*:ServerSendJobTest.*", "-*"},
        {"a suite on both engines",
         {.bothEngines = {"DatabaseTest"}},
         "DatabaseTest.*:ServerLineCutTest.*:ServerSendJobTest.*",
         "-*"},
        {"every instantiation of a parameterized suite",
         {.bothEngines = {"SendFaultTest"}},
         "Faults/SendFaultTest.*:ServerLineCutTest.*:ServerSendJobTest.*",
         "-*"},
        {"a case of the file alone",
         {.bothEngines = {"DatabaseTest"}, .fileOnlyCases = {{"DatabaseTest", "FileIsPrivate"}}},
         "DatabaseTest.*:ServerLineCutTest.*:ServerSendJobTest.*-DatabaseTest.FileIsPrivate",
         "-*"},
        {"one case of a suite on both engines",
         {.bothEnginesCases = {{"MaintenanceTest", "CopiesTheRows"}}},
         "MaintenanceTest.CopiesTheRows:ServerLineCutTest.*:ServerSendJobTest.*",
         "-*"},
        {"a Server suite one at a time",
         {.serverAlone = {"ServerSendJobTest"}},
         "ServerLineCutTest.*",
         "ServerSendJobTest.*"},
    };
    // Each row is checked under both selections with the same marks, its name traced into any
    // failure.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engineFilter(kOnPostgresql, kSuites, c.marks), c.onPostgresql);
        EXPECT_EQ(engineFilter(kOnPostgresqlAlone, kSuites, c.marks), c.alone);
    }
    // Without Server suites or marks nothing is selected, and the filter is "-*" rather than
    // empty.
    EXPECT_EQ(engineFilter(kOnPostgresql, {{"DatabaseTest", {"Opens"}}}, {}), "-*") << "nothing selected";
}

// A renamed suite or case leaves its mark naming nothing: the listing stops with the mark.
TEST(EngineFilterTest, AMarkThatFitsNoSuiteOrCaseIsRefusedWithItsName) {
    // Each row holds faulty marks and the exact what() text expected. A suite without cases counts
    // as absent, and a case mark on an unknown suite is named by its suite alone.
    const struct {
        EngineMarks marks;
        const char* error;
    } cases[] = {
        {{.bothEngines = {"RenamedTest"}},
         "PARLUMO_ON_BOTH_ENGINES(RenamedTest) names no suite with a case in this executable"},
        {{.bothEngines = {"EmptyTest"}},
         "PARLUMO_ON_BOTH_ENGINES(EmptyTest) names no suite with a case in this executable"},
        {{.bothEngines = {"ServerLineCutTest"}},
         "PARLUMO_ON_BOTH_ENGINES(ServerLineCutTest) names a Server suite, which runs on the server alone"},
        {{.serverAlone = {"DatabaseTest"}}, "PARLUMO_SERVER_ALONE(DatabaseTest) names no Server suite"},
        {{.serverAlone = {"ServerRenamedTest"}},
         "PARLUMO_SERVER_ALONE(ServerRenamedTest) names no suite with a case in this executable"},
        {{.bothEnginesCases = {{"MaintenanceTest", "RenamedCase"}}},
         "PARLUMO_CASE_ON_BOTH_ENGINES(MaintenanceTest, RenamedCase) names no case of the suite"},
        {{.bothEnginesCases = {{"RenamedTest", "CopiesTheRows"}}},
         "PARLUMO_CASE_ON_BOTH_ENGINES(RenamedTest) names no suite with a case in this executable"},
        {{.bothEngines = {"DatabaseTest"}, .fileOnlyCases = {{"DatabaseTest", "RenamedCase"}}},
         "PARLUMO_FILE_ONLY_CASE(DatabaseTest, RenamedCase) names no case of the suite"},
        {{.fileOnlyCases = {{"DatabaseTest", "FileIsPrivate"}}},
         "PARLUMO_FILE_ONLY_CASE(DatabaseTest, FileIsPrivate) names a suite not marked "
         "PARLUMO_ON_BOTH_ENGINES"},
    };
    // A faulty mark is refused under both selections, so neither lists tests while a mark names
    // nothing.
    for (const auto& c : cases)
        for (const std::string_view selection : {kOnPostgresql, kOnPostgresqlAlone}) {
            SCOPED_TRACE(std::string(c.error) + " on " + std::string(selection));
            try {
                engineFilter(selection, kSuites, c.marks);
                // Reached only when engineFilter() returned instead of throwing.
                ADD_FAILURE() << "accepted";
            } catch (const std::runtime_error& error) {
                EXPECT_EQ(std::string(error.what()), c.error);
            }
        }
    // A selection other than the two constants is refused too, even with no marks.
    EXPECT_THROW(engineFilter("@sqlite", kSuites, {}), std::runtime_error);
}

} // namespace
} // namespace parlumo::test
