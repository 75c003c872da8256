/*
 * Turns a gtest filter that names one of two engine selections into a real filter built from
 * marks. The mark functions append suite and case names to one shared EngineMarks, and their true
 * result lets each call initialize a variable, so marks exist before main. expandEngineFilter then
 * lists every registered suite and case and hands them with the marks to engineFilter.
 * engineFilter checks every mark and writes the patterns back into gtest's filter flag.
 */
#include "tests/support/engines.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>

namespace parlumo::test {

namespace {

// A suite's name as its TEST_F or TEST_P writes it, without an instantiation's prefix.
std::string_view written(std::string_view registered) {
    // For example, "OnFile/Contacts" gives "Contacts", and "Contacts" with no slash stays as it
    // is.
    const auto slash = registered.rfind('/');
    return slash == std::string_view::npos ? registered : registered.substr(slash + 1);
}

// Decided only by the "Server" prefix of the string given.
bool isServerSuite(std::string_view registered) {
    return registered.starts_with("Server");
}

// Builds a message such as "PARLUMO_SERVER_ALONE(Contacts) names no Server suite" and throws it,
// so one wrong mark stops the whole listing.
[[noreturn]] void misfit(const char* macro, const std::string& arguments, const char* why) {
    throw std::runtime_error(std::string(macro) + "(" + arguments + ") " + why);
}

// The suites that `mark` names, each with a case at least.
std::vector<const RegisteredSuite*>
named(const std::vector<RegisteredSuite>& suites, const std::string& mark, const char* macro) {
    // One mark matches every instantiation of the suite, so it can yield several suites; a suite
    // with no case never counts.
    std::vector<const RegisteredSuite*> found;
    for (const RegisteredSuite& suite : suites)
        if (written(suite.name) == mark && !suite.cases.empty())
            found.push_back(&suite);
    if (found.empty())
        misfit(macro, mark, "names no suite with a case in this executable");
    return found;
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

void selectAll(const std::vector<const RegisteredSuite*>& suites, std::vector<std::string>& patterns) {
    for (const RegisteredSuite* suite : suites)
        patterns.push_back(suite->name + ".*");
}

// The cases that `mark` names ("Suite.Case" of each instantiation that has it).
std::vector<std::string> namedCases(const std::vector<RegisteredSuite>& suites,
                                    const std::pair<std::string, std::string>& mark,
                                    const char* macro) {
    const auto& [suite, testCase] = mark;
    std::vector<std::string> found;
    // named throws first if the suite has no case at all; a case missing from every instantiation
    // then throws below.
    for (const RegisteredSuite* registered : named(suites, suite, macro))
        if (contains(registered->cases, testCase))
            found.push_back(registered->name + "." + testCase);
    if (found.empty())
        misfit(macro, suite + ", " + testCase, "names no case of the suite");
    return found;
}

// Joins with ':', gtest's separator of patterns: {"A.*", "B.x"} gives "A.*:B.x".
std::string joined(const std::vector<std::string>& patterns) {
    std::string text;
    for (const std::string& pattern : patterns)
        text += (text.empty() ? "" : ":") + pattern;
    return text;
}

} // namespace

// A function-local static is built on first use, so marks made while other files initialize find
// it ready whatever their order.
EngineMarks& engineMarks() {
    static EngineMarks marks;
    return marks;
}

bool markBothEngines(const char* suite) {
    engineMarks().bothEngines.emplace_back(suite);
    return true;
}

bool markServerAlone(const char* suite) {
    engineMarks().serverAlone.emplace_back(suite);
    return true;
}

bool markCaseOnBothEngines(const char* suite, const char* testCase) {
    engineMarks().bothEnginesCases.emplace_back(suite, testCase);
    return true;
}

bool markFileOnlyCase(const char* suite, const char* testCase) {
    engineMarks().fileOnlyCases.emplace_back(suite, testCase);
    return true;
}

std::string engineFilter(std::string_view selection,
                         const std::vector<RegisteredSuite>& suites,
                         const EngineMarks& marks) {
    // Any other selection is refused, not passed through.
    if (selection != kOnPostgresql && selection != kOnPostgresqlAlone)
        throw std::runtime_error("no such selection of tests: " + std::string(selection));
    // Every mark is checked on every listing, whichever selection it asks for.
    std::vector<std::string> both;
    std::vector<std::string> alone;
    std::vector<std::string> fileOnly;
    for (const std::string& mark : marks.bothEngines) {
        if (isServerSuite(mark))
            misfit("PARLUMO_ON_BOTH_ENGINES", mark, "names a Server suite, which runs on the server alone");
        selectAll(named(suites, mark, "PARLUMO_ON_BOTH_ENGINES"), both);
    }
    for (const std::string& mark : marks.serverAlone) {
        if (!isServerSuite(mark))
            misfit("PARLUMO_SERVER_ALONE", mark, "names no Server suite");
        selectAll(named(suites, mark, "PARLUMO_SERVER_ALONE"), alone);
    }
    for (const auto& mark : marks.bothEnginesCases) {
        if (isServerSuite(mark.first))
            misfit("PARLUMO_CASE_ON_BOTH_ENGINES",
                   mark.first,
                   "names a Server suite, which runs on the server alone");
        for (std::string& testCase : namedCases(suites, mark, "PARLUMO_CASE_ON_BOTH_ENGINES"))
            both.push_back(std::move(testCase));
    }
    // A file-only case must belong to a suite whose written name was marked
    // PARLUMO_ON_BOTH_ENGINES.
    for (const auto& mark : marks.fileOnlyCases) {
        if (!contains(marks.bothEngines, mark.first))
            misfit("PARLUMO_FILE_ONLY_CASE",
                   mark.first + ", " + mark.second,
                   "names a suite not marked PARLUMO_ON_BOTH_ENGINES");
        for (std::string& testCase : namedCases(suites, mark, "PARLUMO_FILE_ONLY_CASE"))
            fileOnly.push_back(std::move(testCase));
    }

    // The alone selection takes only Server suites marked alone. kOnPostgresql takes the
    // both-engine marks plus every Server suite with a case that no alone mark selected.
    std::vector<std::string> selected = selection == kOnPostgresqlAlone ? alone : both;
    if (selection == kOnPostgresql)
        for (const RegisteredSuite& suite : suites)
            if (isServerSuite(suite.name) && !suite.cases.empty() && !contains(alone, suite.name + ".*"))
                selected.push_back(suite.name + ".*");
    // An empty positive part would let gtest run every test, so "-*" is returned instead, which
    // runs none.
    if (selected.empty())
        return "-*";
    // File-only cases are subtracted only for kOnPostgresql, giving a filter such as
    // "A.*:ServerX.*-A.Case".
    const std::vector<std::string> excluded =
        selection == kOnPostgresql ? fileOnly : std::vector<std::string>();
    return joined(selected) + (excluded.empty() ? "" : "-" + joined(excluded));
}

void expandEngineFilter() {
    const std::string filter = GTEST_FLAG_GET(filter);
    // Any other filter, including the default, is left untouched.
    if (filter != kOnPostgresql && filter != kOnPostgresqlAlone)
        return;
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    std::vector<RegisteredSuite> suites;
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
        // Names are kept as registered, with an instantiation's prefix, so patterns match gtest's
        // full names.
        RegisteredSuite& registered = suites.emplace_back(RegisteredSuite{suite.name(), {}});
        for (int j = 0; j < suite.total_test_count(); ++j)
            registered.cases.emplace_back(suite.GetTestInfo(j)->name());
    }
    GTEST_FLAG_SET(filter, engineFilter(filter, suites, engineMarks()));
}

} // namespace parlumo::test
