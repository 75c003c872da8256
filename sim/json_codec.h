#pragma once

#include "sim/account.h"
#include "sim/recorded_request.h"
#include "sim/scripted_reply.h"
#include "sim/settings.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>

// The JSON of the control interface, the request log and the saved state, in nlohmann::ordered_json:
// objects keep their members in the order they were written, as every reply has always had them.
// Reading throws nlohmann::json::exception (a document that is no JSON, a member of the wrong kind
// read with get<>()) or JsonError (what the simulator itself refuses); callers catch both.
namespace parlumo::sim {

class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text of a document on one line: UTF-8 as it is (no \u escapes), bytes that are not UTF-8 as U+FFFD.
std::string jsonText(const nlohmann::ordered_json& value);

// The member of that name, or nullptr when it is absent (or value is no object).
const nlohmann::ordered_json* findMember(const nlohmann::ordered_json& value, const char* name);
// The member of that name; throws JsonError when it is absent.
const nlohmann::ordered_json& requiredMember(const nlohmann::ordered_json& value, const char* name);
// A number without fraction or exponent that fits 64 bits. Unlike get<int>(), which also takes true
// and cuts 1.5 to 1, anything else throws JsonError.
std::int64_t wholeNumber(const nlohmann::ordered_json& value);
// The text of a number or a string, for amounts ("0.08" and 0.08 alike). A number with a fraction
// is a double in nlohmann::json, written back as the shortest text that reads as the same double:
// the digits as sent for up to 15 significant digits (99999999999.9999 has 15). A number that needs
// more throws JsonError rather than come back rounded; such amounts go as strings, as the simulator
// writes its own.
std::string numberText(const nlohmann::ordered_json& value);

nlohmann::ordered_json accountToJson(const Account& account);
// Applies the members present in json to account. Throws on a wrong type or an amount that is not
// an exact decimal.
void applyAccountJson(const nlohmann::ordered_json& json, Account& account);

nlohmann::ordered_json settingsToJson(const Settings& settings);
void applySettingsJson(const nlohmann::ordered_json& json, Settings& settings);

nlohmann::ordered_json requestToJson(const RecordedRequest& request);

ScriptedReply scriptedReplyFromJson(const nlohmann::ordered_json& json);

} // namespace parlumo::sim
