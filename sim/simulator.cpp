#include "sim/simulator.h"

#include "sim/ascii_text.h"
#include "sim/connection_end.h"
#include "sim/control_api.h"
#include "sim/form_params.h"
#include "sim/request_log.h"
#include "sim/script_book.h"
#include "sim/service.h"
#include "sim/soap.h"

#include <httplib.h>
#include <netinet/tcp.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <stdexcept>
#include <thread>

namespace parlumo::sim {
namespace {

constexpr const char* kHost = "127.0.0.1";
constexpr std::string_view kControlPrefix = "/__sim/";

// A case-insensitive suffix match, so /Service.asmx and /ws/SERVICE.ASMX both count as the SOAP
// endpoint.
bool isSoapPath(std::string_view path) {
    return asciiLower(path).ends_with("/service.asmx");
}

// A prefix test, so a type with parameters such as application/x-www-form-urlencoded; charset=gbk
// is still parsed as a form.
bool isFormBody(const httplib::Request& request) {
    return asciiLower(request.get_header_value("Content-Type"))
        .starts_with("application/x-www-form-urlencoded");
}

// Names the HTTP server adds to the headers of a request; they never came over the wire.
bool isServerNote(const std::string& name) {
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

HttpReply plain(int status, std::string text) {
    return {status, std::move(text), "text/plain; charset=utf-8"};
}

HttpReply serviceDescription() {
    return {200,
            "<html><body><h1>Service1</h1><p>SOAP 1.1 operations: GetUserInfo, SendMMS, SendVoice, SendFax "
            "(namespace http://tempuri.org/).</p></body></html>",
            "text/html; charset=utf-8"};
}

// A scripted fault wins over a scripted result, which wins over a raw body. The script's status
// and contentType are then applied on top of whichever was built. A body script with no body gives
// an empty body, typed as SOAP on the SOAP path and as GBK text elsewhere. An empty operation
// becomes "Unknown" in the result envelope.
HttpReply scriptedAnswer(const ScriptedReply& script, bool soapPath, const std::string& operation) {
    HttpReply reply;
    if (script.soapFault) {
        reply = soapFault("soap:Server", *script.soapFault);
    } else if (script.soapResult) {
        reply = soapResult(operation.empty() ? "Unknown" : operation, *script.soapResult);
    } else {
        reply.body = script.body.value_or(std::string{});
        reply.contentType = soapPath ? kSoapType : kGbkTextType;
    }
    if (script.status)
        reply.status = *script.status;
    if (!script.contentType.empty())
        reply.contentType = script.contentType;
    return reply;
}

} // namespace

struct Simulator::Impl {
    Impl(Simulator& owner, const SimulatorOptions& options)
        : service(options.stateDir), log(options.logFile), control(owner), tlsCert(options.tlsCert),
          tlsKey(options.tlsKey) {}

    // HTTPS needs both files; main refuses one without the other.
    bool tls() const { return !tlsCert.empty() && !tlsKey.empty(); }
    std::unique_ptr<httplib::Server> makeServer() const;

    void serve(const httplib::Request& request, const std::string& body, httplib::Response& response);
    HttpReply answer(const ServiceRequest& request, const std::optional<SoapCall>& call, bool soapPath);
    void waitFor(std::chrono::milliseconds delay);

    Service service;
    ScriptBook scripts;
    RequestLog log;
    ControlApi control;
    std::filesystem::path tlsCert;
    std::filesystem::path tlsKey;

    // Set only while running; start and stop use it as the running flag.
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    // Read by port() and baseUrl from other threads, hence atomic.
    std::atomic<int> port{0};
    // Set when listen_after_bind returns, so start stops spinning even if the accept loop never
    // began.
    std::atomic<bool> listenerDone{false};
    std::mutex waitMutex;
    std::condition_variable wake;
    // Guarded by waitMutex and signalled through wake. It is true from stop until the next start.
    bool stopping = false;
};

std::unique_ptr<httplib::Server> Simulator::Impl::makeServer() const {
    if (!tls())
        return std::make_unique<httplib::Server>();
    auto server = std::make_unique<httplib::SSLServer>(tlsCert.c_str(), tlsKey.c_str());
    // A certificate and key that cannot be used are reported here, before any port is bound.
    if (!server->is_valid())
        throw std::runtime_error("cannot serve HTTPS with the certificate " + tlsCert.string() +
                                 " and the key " + tlsKey.string());
    return server;
}

void Simulator::Impl::serve(const httplib::Request& request,
                            const std::string& body,
                            httplib::Response& response) {
    // The raw target keeps the path and query as they arrived, for the log. request.path, as the
    // server decoded it, is what routing uses.
    const std::size_t mark = request.target.find('?');
    const std::string rawPath = request.target.substr(0, mark);
    const std::string rawQuery = mark == std::string::npos ? std::string{} : request.target.substr(mark + 1);

    HttpReply reply;
    // Control requests bypass scripts and never enter the log, so driving the simulator does not
    // show up in requests().
    if (request.path.starts_with(kControlPrefix)) {
        reply = control.handle(request.method, request.path, FormParams::parse(rawQuery), body);
        response.status = reply.status;
        response.set_content(reply.body, reply.contentType);
        return;
    }

    RecordedRequest record;
    record.method = request.method;
    record.path = rawPath;
    record.query = rawQuery;
    record.body = body;
    for (const auto& [name, value] : request.headers)
        if (!isServerNote(name))
            record.headers.push_back({name, value});

    // The body is parsed as a form only for a urlencoded Content-Type. Otherwise form is empty and
    // the body is kept only in the record.
    ServiceRequest serviceRequest{request.method,
                                  request.path,
                                  FormParams::parse(rawQuery),
                                  isFormBody(request) ? FormParams::parse(body) : FormParams{}};
    // Query fields are listed before form fields, so a name in both appears twice in the log.
    for (const auto& [name, value] : serviceRequest.query.fields())
        record.params.push_back({name, value});
    for (const auto& [name, value] : serviceRequest.form.fields())
        record.params.push_back({name, value});

    const bool soapPath = isSoapPath(request.path);
    std::optional<SoapCall> call;
    std::optional<HttpReply> refused;
    // Only a POST to the SOAP path is parsed. A GET gets the description later, and any other
    // method gets 405.
    if (soapPath && request.method == "POST") {
        if (!isSoapContentType(request.get_header_value("Content-Type"))) {
            refused = plain(415, "Unsupported Media Type: SOAP 1.1 requests are text/xml; charset=utf-8.");
        } else {
            try {
                call = parseSoapEnvelope(body);
                // Operation and parameters are stored before checkSoapAction runs, so a request
                // refused for its SOAPAction still logs what it asked for.
                record.soapOperation = call->operation;
                record.soapParams = call->params;
                checkSoapAction(request.get_header_value("SOAPAction"), *call);
            } catch (const SoapFault& fault) {
                refused = soapFault(fault.code(), fault.what());
            }
        }
    }

    const std::string operation = call ? call->operation : std::string{};
    // take consumes the matching script, so each scripted reply answers one request. It is taken
    // even for a request refused above.
    const std::optional<ScriptedReply> script = scripts.take(request.path, operation);
    // Only a positive delay waits, and the wait ends early when stop is called.
    if (script && script->delay.count() > 0)
        waitFor(script->delay);
    // Dropped or reset connections are logged without a status, since no answer is sent. reset
    // takes precedence over drop when both are set.
    if (script && (script->drop || script->reset)) {
        log.add(std::move(record));
        if (script->reset)
            resetConnection(request.local_port, request.remote_port);
        else
            dropConnection(request.local_port, request.remote_port);
        return;
    }

    // A script that replaces the answer wins even over a 415 or a SOAP fault found above.
    // Otherwise a refusal comes before the service.
    if (script && script->replacesAnswer())
        reply = scriptedAnswer(*script, soapPath, operation);
    else if (refused)
        reply = *refused;
    else
        reply = answer(serviceRequest, call, soapPath);

    // Logged only after the answer is built, so the record carries the status actually sent.
    record.status = reply.status;
    log.add(std::move(record));
    response.status = reply.status;
    response.set_content(reply.body, reply.contentType);
}

HttpReply
Simulator::Impl::answer(const ServiceRequest& request, const std::optional<SoapCall>& call, bool soapPath) {
    // On the SOAP path, GET gives the description. A POST reaches here only with a parsed call,
    // since refusals are handled in serve, so the 405 below is for other methods.
    if (soapPath) {
        if (request.method == "GET")
            return serviceDescription();
        if (!call)
            return plain(405, "Method Not Allowed");
        try {
            // Faults thrown by Service::call, including for an unknown operation, become SOAP
            // fault envelopes rather than the 500 the guard would give.
            return soapResult(call->operation, service.call(*call));
        } catch (const SoapFault& fault) {
            return soapFault(fault.code(), fault.what());
        }
    }
    if (std::optional<HttpReply> page = service.page(request))
        return *page;
    return {404, "<html><body><h1>404 Not Found</h1></body></html>", "text/html; charset=utf-8"};
}

void Simulator::Impl::waitFor(std::chrono::milliseconds delay) {
    std::unique_lock lock(waitMutex);
    // The predicate is rechecked on each wakeup, so only the timeout or stopping ends the wait. A
    // wait begun while stopping is already true returns at once.
    wake.wait_for(lock, delay, [this] { return stopping; });
}

Simulator::Simulator(SimulatorOptions options) : impl_(std::make_unique<Impl>(*this, options)) {}

Simulator::~Simulator() {
    stop();
}

int Simulator::start(int port) {
    // A second start while running throws; after stop, the simulator may be started again.
    if (impl_->server)
        throw std::logic_error("the simulator is already running");
    // Writing to a connection the peer closed must fail, not end the process.
    std::signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<httplib::Server> server = impl_->makeServer();
    server->set_keep_alive_timeout(1);
    // SO_REUSEADDR without the server's default SO_REUSEPORT, which would let a second
    // simulator share a port in use and take part of its connections. TCP_NODELAY keeps a
    // kept-alive client from waiting on a delayed acknowledgement for each answer.
    server->set_socket_options([](socket_t sock) {
        const int on = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    });
    // Any exception from serve becomes a 500 carrying its message, so one failing request does not
    // end the server thread.
    const auto guarded = [this](const httplib::Request& request,
                                const std::string& body,
                                httplib::Response& response) {
        try {
            impl_->serve(request, body, response);
        } catch (const std::exception& e) {
            response.status = 500;
            response.set_content(std::string("simulator error: ") + e.what(), "text/plain; charset=utf-8");
        }
    };
    server->Get(".*", [guarded](const httplib::Request& request, httplib::Response& response) {
        // GET bodies are ignored, while DELETE passes on the body the server read.
        guarded(request, {}, response);
    });
    server->Delete(".*", [guarded](const httplib::Request& request, httplib::Response& response) {
        guarded(request, request.body, response);
    });
    server->Post(".*",
                 [guarded](const httplib::Request& request,
                           httplib::Response& response,
                           const httplib::ContentReader& reader) {
                     // Multipart uploads are refused before the body is read, and they are not
                     // logged.
                     if (request.is_multipart_form_data()) {
                         response.status = 415;
                         response.set_content("multipart bodies are not accepted",
                                              "text/plain; charset=utf-8");
                         return;
                     }
                     // Reading the body here, not through the server, keeps it free of the server's
                     // size limit for urlencoded forms: a gateway batch of 5000 numbers is far larger.
                     std::string body;
                     reader([&body](const char* data, std::size_t length) {
                         body.append(data, length);
                         return true;
                     });
                     guarded(request, body, response);
                 });

    // bind_to_any_port returns the chosen port, while bind_to_port only reports success, so a
    // fixed port is echoed back or becomes -1. Both failures end at the throw below.
    const int bound =
        port == 0 ? server->bind_to_any_port(kHost) : (server->bind_to_port(kHost, port) ? port : -1);
    if (bound <= 0)
        throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port));

    {
        std::lock_guard lock(impl_->waitMutex);
        // Cleared so a restart after stop does not cut every scripted delay short.
        impl_->stopping = false;
    }
    impl_->port = bound;
    // Set after port so the SOAP URL given to the service names the bound port.
    impl_->service.setOwnServiceUrl(soapUrl());
    impl_->listenerDone = false;
    httplib::Server* listening = server.get();
    impl_->thread = std::thread([listening, impl = impl_.get()] {
        listening->listen_after_bind();
        // Set even when listen_after_bind fails at once, so the wait below cannot spin forever.
        impl->listenerDone = true;
    });
    // stop() only reaches a server whose accept loop has begun.
    while (!listening->is_running() && !impl_->listenerDone)
        std::this_thread::yield();
    // Stored only now, so running() turns true once the accept loop is live.
    impl_->server = std::move(server);
    return bound;
}

void Simulator::stop() {
    if (!impl_->server)
        return;
    {
        std::lock_guard lock(impl_->waitMutex);
        // Set under waitMutex before notify_all, so a request entering waitFor at the same moment
        // either sees stopping or receives the wake.
        impl_->stopping = true;
    }
    impl_->wake.notify_all();
    // Waiting requests are released first; then the accept loop ends and the thread is joined
    // before the server is destroyed.
    impl_->server->stop();
    impl_->thread.join();
    impl_->server.reset();
    // port() and baseUrl report 0 once stopped.
    impl_->port = 0;
}

bool Simulator::running() const {
    return impl_->server != nullptr;
}

int Simulator::port() const {
    return impl_->port;
}

std::string Simulator::baseUrl() const {
    // The scheme follows whether both TLS files were given.
    return (impl_->tls() ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(impl_->port);
}

std::string Simulator::soapUrl() const {
    return baseUrl() + "/Service.asmx";
}

std::vector<Account> Simulator::accounts() const {
    return impl_->service.accounts();
}

std::optional<Account> Simulator::account(const std::string& id) const {
    return impl_->service.account(id);
}

void Simulator::putAccount(const Account& account) {
    impl_->service.putAccount(account);
}

bool Simulator::removeAccount(const std::string& id) {
    return impl_->service.removeAccount(id);
}

Settings Simulator::settings() const {
    return impl_->service.settings();
}

void Simulator::setSettings(const Settings& settings) {
    impl_->service.setSettings(settings);
}

void Simulator::addReply(const std::string& accountId,
                         const std::string& number,
                         const std::string& text,
                         const std::string& port,
                         const std::string& time,
                         std::chrono::milliseconds delay) {
    impl_->service.addReply(accountId, number, text, port, time, delay);
}

void Simulator::script(const std::string& path, ScriptedReply reply, const std::string& soapOperation) {
    impl_->scripts.add(path, soapOperation, std::move(reply));
}

void Simulator::clearScripts() {
    impl_->scripts.clear();
}

std::vector<RecordedRequest> Simulator::requests() const {
    return impl_->log.all();
}

void Simulator::clearRequests() {
    impl_->log.clear();
}

// The log's entries are cleared but its sequence counter is not, so numbering continues, and
// nothing already written to the log file is removed.
void Simulator::reset() {
    impl_->service.reset();
    impl_->scripts.clear();
    impl_->log.clear();
}

} // namespace parlumo::sim
