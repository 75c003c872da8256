/*
 * Records each served request in memory and, when a file is given, appends it at once as a JSON
 * line with a "time" member. One mutex serializes add, all and clear, so sequence numbers follow
 * the order of add calls and file lines appear in that same order.
 */
#include "sim/request_log.h"

#include "sim/clock.h"
#include "sim/json_codec.h"

#include <stdexcept>

namespace parlumo::sim {

RequestLog::RequestLog(const std::filesystem::path& file) {
    if (file.empty())
        return;
    file_.open(file, std::ios::binary | std::ios::app);
    if (!file_)
        throw std::runtime_error("cannot open the log file " + file.string());
}

void RequestLog::add(RecordedRequest request) {
    std::lock_guard lock(mutex_);
    // clear does not reset nextSequence_, so numbering continues after a clear.
    request.sequence = nextSequence_++;
    if (file_.is_open()) {
        nlohmann::ordered_json line = requestToJson(request);
        line["time"] = localTimeText(nowMs());
        file_ << jsonText(line) << '\n';
        file_.flush();
    }
    requests_.push_back(std::move(request));
}

std::vector<RecordedRequest> RequestLog::all() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void RequestLog::clear() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

} // namespace parlumo::sim
