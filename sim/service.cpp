/*
 * Holds the simulated service's state behind one mutex and answers its HTTP pages and SOAP
 * operations from that state. When a state folder is given, changes are persisted to state.json.
 * page and call look the request up in a static table of member-function pointers, run the handler
 * under the lock, and save once afterwards if the handler set changed_. The control methods
 * (putAccount, setSettings, addReply, reset and the rest) save right after each edit. save writes
 * the whole state to a temporary file and renames it over state.json, so the file is replaced in
 * one step rather than rewritten in place.
 */
#include "sim/service.h"

#include "sim/ascii_text.h"
#include "sim/clock.h"
#include "sim/gbk.h"
#include "sim/json_codec.h"
#include "sim/service_texts.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace parlumo::sim {
namespace {

// Reads the whole file before parsing. Both JSON errors and the simulator's own refusals are
// rethrown as runtime_error naming the file, so startup reports which state file could not be
// read.
ServiceState loadState(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    try {
        return stateFromJson(nlohmann::ordered_json::parse(text.str()));
    } catch (const JsonError& error) {
        throw std::runtime_error("cannot read " + file.string() + ": " + error.what());
    } catch (const nlohmann::json::exception& error) {
        throw std::runtime_error("cannot read " + file.string() + ": JSON: " + error.what());
    }
}

} // namespace

// Without a state folder nothing is read or written. Otherwise the folder is created if needed. An
// existing state.json replaces the initial state, and a missing one is written at once from the
// initial state.
Service::Service(std::filesystem::path stateDir) : state_(ServiceState::initial()) {
    if (stateDir.empty())
        return;
    std::filesystem::create_directories(stateDir);
    stateFile_ = stateDir / "state.json";
    if (std::filesystem::exists(stateFile_))
        state_ = loadState(stateFile_);
    else
        save();
}

void Service::setOwnServiceUrl(std::string url) {
    std::lock_guard lock(mutex_);
    ownServiceUrl_ = std::move(url);
}

std::optional<HttpReply> Service::page(const ServiceRequest& request) {
    using Page = std::string (Service::*)(const ServiceRequest&);
    static const std::map<std::string, Page> pages = {
        {"/webservice/public/softlogin.asp", &Service::login},
        {"/webservice/public/remoney.asp", &Service::balance},
        {"/webservice/public/editpwd.asp", &Service::changePassword},
        {"/webservice/public/softreg.asp", &Service::registerAccount},
        {"/sys_port/gateway/index.asp", &Service::smsGateway},
        {"/sys_port/gateway/mo.asp", &Service::replyBox},
        {"/softnews.htm", &Service::news},
        {"/download/bexol.txt", &Service::versionFile},
        {"/voice_service/superphone.asp", &Service::directCall},
        {"/voice_service/vlog.asp", &Service::voiceProgress},
        {"/faxservice/faxlog.asp", &Service::faxProgress},
    };
    // Paths match case-insensitively. An unknown path returns no reply so the caller can answer
    // 404. The lookup happens before the lock is taken.
    const auto it = pages.find(asciiLower(request.path));
    if (it == pages.end())
        return std::nullopt;
    std::lock_guard lock(mutex_);
    HttpReply reply;
    // Handlers build UTF-8 text, and the page goes out as GBK bytes. HttpReply's other fields keep
    // their defaults.
    reply.body = utf8ToGbk((this->*(it->second))(request));
    // Only handlers that set changed_, as newTaskNumber does, cause a save, so a read-only page
    // does not rewrite the file. The flag is cleared for the next request.
    if (changed_)
        save();
    changed_ = false;
    return reply;
}

std::string Service::call(const SoapCall& call) {
    using Operation = std::string (Service::*)(const SoapCall&);
    static const std::map<std::string, Operation> operations = {
        {"GetUserInfo", &Service::getUserInfo},
        {"SendMMS", &Service::sendMms},
        {"SendVoice", &Service::sendVoice},
        {"SendFax", &Service::sendFax},
    };
    const auto it = operations.find(call.operation);
    // An unknown operation throws a soap:Client fault before the lock is taken and without
    // touching the state.
    if (it == operations.end())
        throw SoapFault("soap:Client",
                        "The operation " + call.operation + " is not offered by this service.");
    std::lock_guard lock(mutex_);
    std::string result = (this->*(it->second))(call);
    if (changed_)
        save();
    changed_ = false;
    return result;
}

// The checks run in a fixed order, so the code returned is that of the first one that fails.
// Maintenance mode gives -09 even for correct credentials; then an empty id or password gives -04,
// an unknown id -02 and a wrong password -03. nullopt means the caller may go on.
std::optional<std::string> Service::refusal(std::string_view id, std::string_view password) const {
    if (state_.settings.maintenance)
        return "-09";
    if (id.empty() || password.empty())
        return "-04";
    const Account* account = state_.findAccount(id);
    if (account == nullptr)
        return "-02";
    if (account->password != password)
        return "-03";
    return std::nullopt;
}

std::string Service::newTaskNumber() {
    changed_ = true;
    // The post-increment hands out the current number, so a fresh state gives 10000001 and then
    // 10000002. changed_ makes page or call save the advanced counter.
    return std::to_string(state_.nextTaskNumber++);
}

std::vector<Account> Service::accounts() const {
    std::lock_guard lock(mutex_);
    return state_.accounts;
}

std::optional<Account> Service::account(std::string_view id) const {
    std::lock_guard lock(mutex_);
    const Account* account = state_.findAccount(id);
    // Returns a copy, so the caller never holds a pointer into state_ after the lock is released.
    return account == nullptr ? std::nullopt : std::optional<Account>(*account);
}

void Service::putAccount(const Account& account) {
    std::lock_guard lock(mutex_);
    // An account with the same id is replaced in place and keeps its position; otherwise the new
    // one is appended.
    if (Account* existing = state_.findAccount(account.id))
        *existing = account;
    else
        state_.accounts.push_back(account);
    save();
}

bool Service::removeAccount(std::string_view id) {
    std::lock_guard lock(mutex_);
    // Only the first account with that id is removed.
    const auto it = std::find_if(state_.accounts.begin(), state_.accounts.end(), [&](const Account& account) {
        return account.id == id;
    });
    if (it == state_.accounts.end())
        return false;
    state_.accounts.erase(it);
    save();
    return true;
}

Settings Service::settings() const {
    std::lock_guard lock(mutex_);
    return state_.settings;
}

void Service::setSettings(const Settings& settings) {
    std::lock_guard lock(mutex_);
    state_.settings = settings;
    save();
}

void Service::addReply(std::string accountId,
                       std::string number,
                       std::string text,
                       std::string port,
                       std::string time,
                       std::chrono::milliseconds delay) {
    std::lock_guard lock(mutex_);
    // An empty port falls back to kReplyPort. dueMs is absolute (now plus delay), so the wait
    // keeps running across a restart that reloads the saved state.
    state_.replies.push_back({std::move(accountId),
                              std::move(number),
                              std::move(text),
                              port.empty() ? std::string(kReplyPort) : std::move(port),
                              std::move(time),
                              nowMs() + delay.count()});
    save();
}

void Service::reset() {
    std::lock_guard lock(mutex_);
    // Discards every account, task and reply and returns to the demo account and default settings,
    // which are saved at once.
    state_ = ServiceState::initial();
    save();
}

// Runs under the caller's lock in page, call and the control methods. A failed write throws before
// the rename, which leaves the previous state.json in place.
void Service::save() const {
    if (stateFile_.empty())
        return;
    const std::filesystem::path temporary = stateFile_.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << jsonText(stateToJson(state_)) << '\n';
        if (!out.flush())
            throw std::runtime_error("cannot write " + temporary.string());
    }
    std::filesystem::rename(temporary, stateFile_);
}

} // namespace parlumo::sim
