/*
 * Builds the first-start state, finds accounts and tasks by key, and converts a whole ServiceState
 * to and from the JSON kept in the state folder. stateToJson writes accounts and settings through
 * the json_codec writers and writes tasks and replies field by field, with task kinds given as the
 * names voice, fax and call. stateFromJson reads that shape back. Accounts and settings accept
 * partial objects, while nextTaskNumber, replyCounter and every field of a task, record or reply
 * are required.
 */
#include "sim/service_state.h"

#include "sim/json_codec.h"

namespace parlumo::sim {

using nlohmann::ordered_json;

namespace {

const char* kindName(TaskKind kind) {
    switch (kind) {
    case TaskKind::Voice:
        return "voice";
    case TaskKind::Fax:
        return "fax";
    case TaskKind::Call:
        return "call";
    }
    // Covers a value outside the three enumerators.
    return "voice";
}

// The inverse of kindName. Any other name, including one in a different case, is refused with
// JsonError.
TaskKind kindFromName(const std::string& name) {
    if (name == "voice")
        return TaskKind::Voice;
    if (name == "fax")
        return TaskKind::Fax;
    if (name == "call")
        return TaskKind::Call;
    throw JsonError("JSON: unknown task kind " + name);
}

// The member must exist but may be a string or a number: numberText turns 5 into "5", so a
// record's duration or cost reloads from either form.
std::string member(const ordered_json& json, const char* name) {
    return numberText(requiredMember(json, name));
}

std::uint64_t unsignedNumber(const ordered_json& json, const char* name) {
    return static_cast<std::uint64_t>(wholeNumber(requiredMember(json, name)));
}

// An absent list reads as empty. A present member that is not an array makes get_ref throw
// nlohmann::json::exception.
const ordered_json::array_t& list(const ordered_json& json, const char* name) {
    static const ordered_json::array_t empty;
    const ordered_json* value = findMember(json, name);
    return value == nullptr ? empty : value->get_ref<const ordered_json::array_t&>();
}

} // namespace

// nextTaskNumber and replyCounter keep their member defaults, 10000001 and 0.
ServiceState ServiceState::initial() {
    ServiceState state;
    state.accounts.push_back(demoAccount());
    state.settings = defaultSettings();
    return state;
}

// A linear search that returns the first match. The pointer stays valid only until accounts is
// resized.
Account* ServiceState::findAccount(std::string_view id) {
    for (Account& account : accounts)
        if (account.id == id)
            return &account;
    return nullptr;
}

const Account* ServiceState::findAccount(std::string_view id) const {
    for (const Account& account : accounts)
        if (account.id == id)
            return &account;
    return nullptr;
}

// Both number and kind must match, so a fax task and a voice task with the same number are told
// apart.
Task* ServiceState::findTask(std::string_view number, TaskKind kind) {
    for (Task& task : tasks)
        if (task.number == number && task.kind == kind)
            return &task;
    return nullptr;
}

ordered_json stateToJson(const ServiceState& state) {
    ordered_json accounts = ordered_json::array();
    for (const Account& account : state.accounts)
        accounts.push_back(accountToJson(account));
    ordered_json tasks = ordered_json::array();
    for (const Task& task : state.tasks) {
        ordered_json records = ordered_json::array();
        for (const ProgressRecord& r : task.records)
            records.push_back(
                {{"number", r.number}, {"duration", r.duration}, {"cost", r.cost}, {"status", r.status}});
        // handedOut is a size_t and is widened to uint64 so the JSON type does not depend on the
        // platform.
        tasks.push_back({{"number", task.number},
                         {"kind", kindName(task.kind)},
                         {"account", task.account},
                         {"records", std::move(records)},
                         {"handedOut", static_cast<std::uint64_t>(task.handedOut)}});
    }
    ordered_json replies = ordered_json::array();
    for (const PendingReply& r : state.replies) {
        replies.push_back({{"account", r.account},
                           {"number", r.number},
                           {"text", r.text},
                           {"port", r.port},
                           {"time", r.time},
                           {"dueMs", r.dueMs}});
    }
    return {{"accounts", std::move(accounts)},
            {"settings", settingsToJson(state.settings)},
            {"nextTaskNumber", state.nextTaskNumber},
            {"replyCounter", state.replyCounter},
            {"tasks", std::move(tasks)},
            {"replies", std::move(replies)}};
}

ServiceState stateFromJson(const ordered_json& json) {
    ServiceState state;
    // Settings start at the defaults and are overlaid by the saved object, so a file lacking some
    // settings members still loads. The demo account is not added here: a saved empty accounts
    // list stays empty.
    state.settings = defaultSettings();
    for (const ordered_json& item : list(json, "accounts")) {
        Account account;
        applyAccountJson(item, account);
        state.accounts.push_back(std::move(account));
    }
    if (const ordered_json* settings = findMember(json, "settings"))
        applySettingsJson(*settings, state.settings);
    // Unlike the lists, these are required; a file without them throws JsonError from
    // requiredMember.
    state.nextTaskNumber = unsignedNumber(json, "nextTaskNumber");
    state.replyCounter = unsignedNumber(json, "replyCounter");
    for (const ordered_json& item : list(json, "tasks")) {
        Task task;
        task.number = member(item, "number");
        task.kind = kindFromName(member(item, "kind"));
        task.account = member(item, "account");
        for (const ordered_json& r : list(item, "records"))
            task.records.push_back(
                {member(r, "number"), member(r, "duration"), member(r, "cost"), member(r, "status")});
        task.handedOut = static_cast<std::size_t>(unsignedNumber(item, "handedOut"));
        // handedOut counts records already delivered and may not exceed the number saved: with 3
        // records, 3 is accepted and 4 is refused.
        if (task.handedOut > task.records.size())
            throw JsonError("JSON: task " + task.number + " hands out too much");
        state.tasks.push_back(std::move(task));
    }
    for (const ordered_json& item : list(json, "replies")) {
        // dueMs is read through wholeNumber and cast back to the signed type PendingReply uses.
        state.replies.push_back({member(item, "account"),
                                 member(item, "number"),
                                 member(item, "text"),
                                 member(item, "port"),
                                 member(item, "time"),
                                 static_cast<std::int64_t>(unsignedNumber(item, "dueMs"))});
    }
    return state;
}

} // namespace parlumo::sim
