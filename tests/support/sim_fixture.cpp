/*
 * Returns the simulator's recorded requests whose path equals `path` letter for letter, ignoring
 * case, so "/service.asmx" matches "/Service.asmx"; the fixture's member passes its own simulator.
 */
#include "tests/support/sim_fixture.h"

#include <algorithm>

namespace parlumo::test {

namespace {

std::string lower(std::string text) {
    // The cast to unsigned char keeps std::tolower defined for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

} // namespace

std::vector<sim::RecordedRequest> requestsTo(const sim::Simulator& simulator, const std::string& path) {
    std::vector<sim::RecordedRequest> matching;
    for (const sim::RecordedRequest& request : simulator.requests())
        if (lower(request.path) == lower(path))
            matching.push_back(request);
    return matching;
}

std::vector<sim::RecordedRequest> SimulatorTest::requestsTo(const std::string& path) const {
    return test::requestsTo(sim, path);
}

} // namespace parlumo::test
