/*
 * Answers the simulator's control requests by matching the method and path exactly, in order, and
 * calling the matching Simulator operation. Every reply is JSON. A request that matches no route
 * gets 404. JSON bodies are parsed only by the routes that read them, and an empty body counts as
 * an empty object. JSON and member errors become 400 replies that carry their message.
 */
#include "sim/control_api.h"

#include "sim/ascii_text.h"
#include "sim/json_codec.h"
#include "sim/simulator.h"

namespace parlumo::sim {

using nlohmann::ordered_json;

namespace {

HttpReply json(const ordered_json& value, int status = 200) {
    return {status, jsonText(value), kJsonType};
}

// The body is {"error": message}.
HttpReply error(int status, const std::string& message) {
    return json({{"error", message}}, status);
}

} // namespace

HttpReply ControlApi::handle(std::string_view method,
                             std::string_view path,
                             const FormParams& query,
                             std::string_view body) {
    // A member of the wrong type makes get<std::string> throw, which answers 400 like a parse
    // error. Exceptions of other kinds leave handle.
    try {
        const auto route = [&](std::string_view m, std::string_view p) { return method == m && path == p; };
        const auto input = [&] { return ordered_json::parse(body.empty() ? std::string_view("{}") : body); };

        if (route("GET", "/__sim/info")) {
            return json({{"port", simulator_.port()},
                         {"baseUrl", simulator_.baseUrl()},
                         {"soapUrl", simulator_.soapUrl()}});
        }
        if (route("GET", "/__sim/accounts")) {
            ordered_json accounts = ordered_json::array();
            for (const Account& account : simulator_.accounts())
                accounts.push_back(accountToJson(account));
            return json({{"accounts", std::move(accounts)}});
        }
        if (route("GET", "/__sim/account")) {
            const std::optional<Account> account = simulator_.account(query.get("id"));
            return account ? json(accountToJson(*account)) : error(404, "no such account");
        }
        // The stored account, when there is one, is the base, so only the members given change. A
        // new id starts from standardAccount.
        if (route("POST", "/__sim/accounts")) {
            const ordered_json request = input();
            const std::string id = requiredMember(request, "id").get<std::string>();
            if (id.empty())
                throw JsonError("JSON: id must not be empty");
            Account account = simulator_.account(id).value_or(standardAccount(id, {}));
            applyAccountJson(request, account);
            simulator_.putAccount(account);
            return json(accountToJson(account));
        }
        if (route("DELETE", "/__sim/account"))
            return json({{"removed", simulator_.removeAccount(query.get("id"))}});
        if (route("GET", "/__sim/settings"))
            return json(settingsToJson(simulator_.settings()));
        if (route("POST", "/__sim/settings")) {
            Settings settings = simulator_.settings();
            applySettingsJson(input(), settings);
            simulator_.setSettings(settings);
            return json(settingsToJson(settings));
        }
        if (route("POST", "/__sim/script")) {
            const ordered_json request = input();
            const std::string scriptPath = requiredMember(request, "path").get<std::string>();
            const ordered_json* operation = findMember(request, "operation");
            // Every item is converted before any is queued, so one bad item answers 400 with
            // nothing scripted. A missing operation is passed as an empty string.
            std::vector<ScriptedReply> replies;
            for (const ordered_json& item :
                 requiredMember(request, "replies").get_ref<const ordered_json::array_t&>())
                replies.push_back(scriptedReplyFromJson(item));
            for (ScriptedReply& reply : replies)
                simulator_.script(scriptPath,
                                  std::move(reply),
                                  operation == nullptr ? std::string{} : operation->get<std::string>());
            return json({{"queued", static_cast<std::uint64_t>(replies.size())}});
        }
        if (route("DELETE", "/__sim/script")) {
            simulator_.clearScripts();
            return json(ordered_json::object());
        }
        if (route("GET", "/__sim/requests")) {
            // The path filter is optional and ignores case.
            const std::optional<std::string> only = query.find("path");
            ordered_json requests = ordered_json::array();
            for (const RecordedRequest& request : simulator_.requests())
                if (!only || equalsIgnoringCase(request.path, *only))
                    requests.push_back(requestToJson(request));
            return json({{"requests", std::move(requests)}});
        }
        if (route("DELETE", "/__sim/requests")) {
            simulator_.clearRequests();
            return json(ordered_json::object());
        }
        if (route("POST", "/__sim/replies")) {
            const ordered_json request = input();
            const auto text = [&](const char* name) {
                const ordered_json* member = findMember(request, name);
                return member == nullptr ? std::string{} : member->get<std::string>();
            };
            // Without delayMs the delay is 0, and a missing port or time is passed as an empty
            // string. Account, number and text are required.
            const ordered_json* delay = findMember(request, "delayMs");
            simulator_.addReply(requiredMember(request, "account").get<std::string>(),
                                requiredMember(request, "number").get<std::string>(),
                                requiredMember(request, "text").get<std::string>(),
                                text("port"),
                                text("time"),
                                std::chrono::milliseconds(delay == nullptr ? 0 : wholeNumber(*delay)));
            return json(ordered_json::object());
        }
        if (route("POST", "/__sim/reset")) {
            simulator_.reset();
            return json(ordered_json::object());
        }
        // The message repeats the method and path.
        return error(404, "no such control request: " + std::string(method) + " " + std::string(path));
    } catch (const JsonError& e) {
        return error(400, e.what());
    } catch (const nlohmann::json::exception& e) {
        return error(400, std::string("JSON: ") + e.what());
    }
}

} // namespace parlumo::sim
