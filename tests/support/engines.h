#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Which tests run a second time on the test cluster's PostgreSQL is marked next to their code:
//
//   PARLUMO_ON_BOTH_ENGINES(SentLogTest);                  // every case on the file, then on the server
//   PARLUMO_FILE_ONLY_CASE(SentLogTest, ReadsTheFilesPages);  // but this one, about the file alone
//   PARLUMO_CASE_ON_BOTH_ENGINES(BackupTest, CopiesTheRows); // one case of a suite on both
//   PARLUMO_SERVER_ALONE(ServerSendJobTest);               // stops and starts the server: one at a time
//
// A suite named Server* runs on the server alone, without a marker. CTest lists the server's runs
// with the filters kOnPostgresql and kOnPostgresqlAlone, which the test main expands into the
// suites of the executable; a marker that names no suite or case of it stops the listing.

namespace parlumo::test {

inline constexpr std::string_view kOnPostgresql = "@postgresql";
inline constexpr std::string_view kOnPostgresqlAlone = "@postgresql_alone";

struct EngineMarks {
    std::vector<std::string> bothEngines = {};
    std::vector<std::string> serverAlone = {};
    std::vector<std::pair<std::string, std::string>> bothEnginesCases = {}; // suite, case
    std::vector<std::pair<std::string, std::string>> fileOnlyCases = {};    // suite, case
};

// A suite as the executable registered it: its full name ("Faults/SendFaultTest" for one
// instantiation of a parameterized suite) and its cases' names.
struct RegisteredSuite {
    std::string name;
    std::vector<std::string> cases;
};

// The marks of this executable, made by the macros below before main.
EngineMarks& engineMarks();
bool markBothEngines(const char* suite);
bool markServerAlone(const char* suite);
bool markCaseOnBothEngines(const char* suite, const char* testCase);
bool markFileOnlyCase(const char* suite, const char* testCase);

// The --gtest_filter that `selection` (kOnPostgresql or kOnPostgresqlAlone) stands for; "-*" when
// it selects nothing. Throws std::runtime_error naming a mark that does not fit the suites.
std::string engineFilter(std::string_view selection,
                         const std::vector<RegisteredSuite>& suites,
                         const EngineMarks& marks);

// Replaces the filter of the command line when it is one of the selections above, with the suites
// this executable registered. Throws std::runtime_error as engineFilter() does.
void expandEngineFilter();

} // namespace parlumo::test

#define PARLUMO_ON_BOTH_ENGINES(suite)                                                                       \
    [[maybe_unused]] static const bool parlumo_on_both_engines_##suite =                                     \
        ::parlumo::test::markBothEngines(#suite)
#define PARLUMO_SERVER_ALONE(suite)                                                                          \
    [[maybe_unused]] static const bool parlumo_server_alone_##suite = ::parlumo::test::markServerAlone(#suite)
#define PARLUMO_CASE_ON_BOTH_ENGINES(suite, testCase)                                                        \
    [[maybe_unused]] static const bool parlumo_case_on_both_engines_##suite##_##testCase =                   \
        ::parlumo::test::markCaseOnBothEngines(#suite, #testCase)
#define PARLUMO_FILE_ONLY_CASE(suite, testCase)                                                              \
    [[maybe_unused]] static const bool parlumo_file_only_##suite##_##testCase =                              \
        ::parlumo::test::markFileOnlyCase(#suite, #testCase)
