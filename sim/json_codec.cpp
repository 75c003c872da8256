/*
 * Converts between the simulator's structs and nlohmann::ordered_json for the saved state, control
 * edits, scripted replies and the request log. Readers use findMember and the apply helpers, which
 * overwrite a field only when its member is present, so a partial object edits just the fields it
 * names. Amounts pass through numberText and Money::parse, and integers through wholeNumber; the
 * simulator's own refusals surface as JsonError. Writers emit amounts as strings with
 * Money::toString. Received bytes go through loggedText so the log stays valid UTF-8, with
 * bodyBase64 alongside holding the exact body.
 */
#include "sim/json_codec.h"

#include "sim/base64.h"
#include "sim/gbk.h"
#include "sim/utf8.h"

#include <cstdio>
#include <cstdlib>
#include <limits>

namespace parlumo::sim {

using nlohmann::ordered_json;

namespace {

// Takes the amount as either a string or a JSON number through numberText, so "0.08" and 0.08 both
// reach Money::parse as the text 0.08. The name is used only in the error message.
Money moneyFrom(const ordered_json& json, const char* name) {
    const std::optional<Money> money = Money::parse(numberText(json));
    if (!money)
        throw JsonError(std::string("JSON: ") + name + " is not an exact decimal with at most four decimals");
    return *money;
}

// Leaves target untouched when the member is absent. A member of another kind makes
// get<std::string>() throw nlohmann::json::exception, not JsonError.
void applyText(const ordered_json& json, const char* name, std::string& target) {
    if (const ordered_json* member = findMember(json, name))
        target = member->get<std::string>();
}

void applyMoney(const ordered_json& json, const char* name, Money& target) {
    if (const ordered_json* member = findMember(json, name))
        target = moneyFrom(*member, name);
}

// Reads through wholeNumber, so 1.5, true or a string throw JsonError instead of being converted
// the way get<int>() would.
void applyInt(const ordered_json& json, const char* name, int& target) {
    if (const ordered_json* member = findMember(json, name))
        target = static_cast<int>(wholeNumber(*member));
}

// Only a JSON true or false is taken; get<bool>() throws on 0, 1 or a string.
void applyBool(const ordered_json& json, const char* name, bool& target) {
    if (const ordered_json* member = findMember(json, name))
        target = member->get<bool>();
}

// Each reader calls this first, so a non-object is refused before any field is written; findMember
// alone would just report every member as absent.
void requireObject(const ordered_json& json) {
    if (!json.is_object())
        throw JsonError("JSON: expected an object");
}

// Bytes as they arrived (a GBK body, a header) go into a JSON string with one U+FFFD for each byte
// that is not UTF-8 (nlohmann's own replacement counts a broken sequence once); bodyBase64 keeps the bytes.
std::string loggedText(std::string_view bytes) {
    return replaceMalformedUtf8(bytes);
}

// Builds [{name, value}, ...] in the order given, so repeated header or parameter names stay as
// separate entries.
ordered_json namedValues(const std::vector<NamedValue>& values) {
    ordered_json items = ordered_json::array();
    for (const NamedValue& v : values)
        items.push_back({{"name", loggedText(v.name)}, {"value", loggedText(v.value)}});
    return items;
}

} // namespace

std::string jsonText(const ordered_json& value) {
    // The error handler replace puts U+FFFD for invalid UTF-8 instead of letting dump throw a
    // type_error while the log line or reply is being written.
    return value.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

const ordered_json* findMember(const ordered_json& value, const char* name) {
    const auto member = value.find(name);
    // The pointer addresses the element stored inside value, so it stays valid only while value is
    // unchanged.
    return member == value.end() ? nullptr : &*member;
}

const ordered_json& requiredMember(const ordered_json& value, const char* name) {
    const ordered_json* member = findMember(value, name);
    if (member == nullptr)
        throw JsonError(std::string("JSON: missing ") + name);
    return *member;
}

// Signed integers pass, negatives included. An unsigned one passes only up to INT64_MAX, so
// 9223372036854775807 is returned but 9223372036854775808 throws. Floats, booleans, strings and
// null all reach the throw.
std::int64_t wholeNumber(const ordered_json& value) {
    if (value.is_number_integer() &&
        (!value.is_number_unsigned() ||
         value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())))
        return value.get<std::int64_t>();
    throw JsonError("JSON: expected a whole number, got " + jsonText(value));
}

std::string numberText(const ordered_json& value) {
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_number_float()) {
        // More than 15 significant digits may not have survived the double: refused, never rounded.
        const double number = value.get<double>();
        // 32 bytes hold any %.15g output: a sign, 15 digits, a point and an exponent such as
        // e+308.
        char digits[32];
        std::snprintf(digits, sizeof digits, "%.15g", number);
        // A round-trip test. 0.08 prints as "0.08" and reads back as the same double, so it
        // passes. 0.1234567890123456789 prints as "0.123456789012346", which reads back as a
        // different double, so it throws.
        if (std::strtod(digits, nullptr) != number)
            throw JsonError("JSON: " + value.dump() +
                            " has more digits than a JSON number keeps exactly; send it as a string");
    }
    // Integers and accepted floats come back through dump(), which writes the shortest text that
    // reads back as the same value.
    if (value.is_number())
        return value.dump();
    // Booleans, null, arrays and objects end here.
    throw JsonError("JSON: expected a number or a string");
}

// Amounts are written as strings so they reload through numberText without passing through a
// double. The member order here is the order of the saved JSON.
ordered_json accountToJson(const Account& account) {
    return {
        {"id", account.id},
        {"password", account.password},
        {"balance", account.balance.toString()},
        {"smsPrice", account.smsPrice.toString()},
        {"faxPrice", account.faxPrice.toString()},
        {"voicePrice", account.voicePrice.toString()},
        {"mmsPrice", account.mmsPrice.toString()},
        {"maxSmsChars", account.maxSmsChars},
        {"canSchedule", account.canSchedule},
        {"serviceUrl", account.serviceUrl},
        {"mobile", account.mobile},
        {"company", account.company},
        {"contact", account.contact},
        {"phone", account.phone},
        {"email", account.email},
        {"agentCode", account.agentCode},
        {"address", account.address},
    };
}

// Every member is optional, and an absent one keeps the value already in account. Fields are
// applied in sequence, so a throw on a later member leaves the earlier ones already changed.
void applyAccountJson(const ordered_json& json, Account& account) {
    requireObject(json);
    applyText(json, "id", account.id);
    applyText(json, "password", account.password);
    applyMoney(json, "balance", account.balance);
    applyMoney(json, "smsPrice", account.smsPrice);
    applyMoney(json, "faxPrice", account.faxPrice);
    applyMoney(json, "voicePrice", account.voicePrice);
    applyMoney(json, "mmsPrice", account.mmsPrice);
    applyInt(json, "maxSmsChars", account.maxSmsChars);
    applyBool(json, "canSchedule", account.canSchedule);
    applyText(json, "serviceUrl", account.serviceUrl);
    applyText(json, "mobile", account.mobile);
    applyText(json, "company", account.company);
    applyText(json, "contact", account.contact);
    applyText(json, "phone", account.phone);
    applyText(json, "email", account.email);
    applyText(json, "agentCode", account.agentCode);
    applyText(json, "address", account.address);
}

ordered_json settingsToJson(const Settings& settings) {
    return {
        {"maintenance", settings.maintenance},
        {"offeredVersion", settings.offeredVersion},
        {"replyDelayMs", settings.replyDelayMs},
        {"progressPerPoll", settings.progressPerPoll},
        {"keywords", settings.keywords},
        {"news", settings.news},
    };
}

void applySettingsJson(const ordered_json& json, Settings& settings) {
    requireObject(json);
    applyBool(json, "maintenance", settings.maintenance);
    applyText(json, "offeredVersion", settings.offeredVersion);
    applyInt(json, "replyDelayMs", settings.replyDelayMs);
    applyInt(json, "progressPerPoll", settings.progressPerPoll);
    // keywords replaces the whole list rather than merging. get_ref throws when the member is not
    // an array, and each element must be a string.
    if (const ordered_json* member = findMember(json, "keywords")) {
        std::vector<std::string> keywords;
        for (const ordered_json& k : member->get_ref<const ordered_json::array_t&>())
            keywords.push_back(k.get<std::string>());
        settings.keywords = std::move(keywords);
    }
    applyText(json, "news", settings.news);
}

ordered_json requestToJson(const RecordedRequest& request) {
    ordered_json soap; // null when the request carried no envelope
    if (!request.soapOperation.empty()) {
        ordered_json params = ordered_json::array();
        for (const SoapParam& p : request.soapParams)
            params.push_back(
                {{"name", p.name}, {"namespace", p.namespaceUri}, {"value", p.value}, {"nil", p.nil}});
        // soap becomes an object only when an operation was parsed; its params array may then be
        // empty.
        soap = {{"operation", request.soapOperation}, {"params", std::move(params)}};
    }
    // body is for reading and may carry U+FFFD, while bodyBase64 is the exact body. sequence and
    // status are written as the caller set them.
    return {
        {"sequence", request.sequence},
        {"method", loggedText(request.method)},
        {"path", loggedText(request.path)},
        {"query", loggedText(request.query)},
        {"headers", namedValues(request.headers)},
        {"body", loggedText(request.body)},
        {"bodyBase64", base64Encode(request.body)},
        {"params", namedValues(request.params)},
        {"soap", std::move(soap)},
        {"status", request.status},
    };
}

ScriptedReply scriptedReplyFromJson(const ordered_json& json) {
    requireObject(json);
    ScriptedReply reply;
    // status, contentType, soapResult, soapFault, delayMs, drop and reset are all optional and
    // keep ScriptedReply's defaults when absent.
    if (const ordered_json* member = findMember(json, "status"))
        reply.status = static_cast<int>(wholeNumber(*member));
    const ordered_json* body = findMember(json, "body");
    const ordered_json* bodyBase64 = findMember(json, "bodyBase64");
    // Both at once are refused rather than letting one silently win.
    if (body != nullptr && bodyBase64 != nullptr)
        throw JsonError("JSON: give body or bodyBase64, not both");
    if (body != nullptr) {
        const ordered_json* charset = findMember(json, "charset");
        // Without charset the text is converted with utf8ToGbk, as the service's own pages are.
        // "utf-8" keeps the JSON string's bytes as they are.
        const std::string encoding = charset == nullptr ? "gbk" : charset->get<std::string>();
        if (encoding != "gbk" && encoding != "utf-8")
            throw JsonError("JSON: charset must be \"gbk\" or \"utf-8\"");
        const std::string text = body->get<std::string>();
        reply.body = encoding == "gbk" ? utf8ToGbk(text) : text;
    }
    if (bodyBase64 != nullptr) {
        std::optional<std::string> bytes = base64Decode(bodyBase64->get<std::string>());
        if (!bytes)
            throw JsonError("JSON: bodyBase64 is not base64");
        reply.body = std::move(bytes);
    }
    applyText(json, "contentType", reply.contentType);
    if (const ordered_json* member = findMember(json, "soapResult"))
        reply.soapResult = member->get<std::string>();
    if (const ordered_json* member = findMember(json, "soapFault"))
        reply.soapFault = member->get<std::string>();
    if (const ordered_json* member = findMember(json, "delayMs"))
        reply.delay = std::chrono::milliseconds(wholeNumber(*member));
    applyBool(json, "drop", reply.drop);
    applyBool(json, "reset", reply.reset);
    return reply;
}

} // namespace parlumo::sim
