// parlumo-sim: the remote messaging service, simulated on 127.0.0.1.
#include "sim/simulator.h"

#include <csignal>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>

namespace {

// Printed on --help and after an unrecognized argument.
constexpr std::string_view kUsage =
    "usage: parlumo-sim [--port N] [--state DIR] [--log FILE] [--tls-cert FILE --tls-key FILE]\n"
    "  --port N     port on 127.0.0.1 to listen on; 0 (the default) takes any free port\n"
    "  --state DIR  folder that keeps accounts and tasks across restarts (default: memory only)\n"
    "  --log FILE   append every request to FILE as a JSON line\n"
    "  --tls-cert FILE, --tls-key FILE\n"
    "               serve HTTPS with this certificate and private key (PEM); both or neither\n";

// port is kept apart from the simulator options because it goes to Simulator::start, not to the
// constructor.
struct Options {
    int port = 0;
    parlumo::sim::SimulatorOptions simulator;
};

// Reads the command line; exits with status 2 on a mistake.
Options parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // --help counts wherever it appears, unless an earlier argument has already ended parsing
        // with status 2.
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            std::exit(0);
        }
        // Every option takes a value, so a known option with nothing after it, or any word not
        // among the five, ends with status 2. A repeated option keeps its last value.
        if (i + 1 >= argc || (arg != "--port" && arg != "--state" && arg != "--log" && arg != "--tls-cert" &&
                              arg != "--tls-key")) {
            std::cerr << "parlumo-sim: unexpected argument " << arg << "\n" << kUsage;
            std::exit(2);
        }
        const std::string value = argv[++i];
        if (arg == "--port") {
            char* end = nullptr;
            const long port = std::strtol(value.c_str(), &end, 10);
            // strtol stops at the first non-digit, so *end must be the terminator. "8080" passes,
            // "80x" and "" are refused, and 70000 or -1 fail the range check.
            if (value.empty() || *end != '\0' || port < 0 || port > 65535) {
                std::cerr << "parlumo-sim: --port needs a number from 0 to 65535\n";
                std::exit(2);
            }
            options.port = static_cast<int>(port);
        } else if (arg == "--tls-cert") {
            options.simulator.tlsCert = value;
        } else if (arg == "--tls-key") {
            options.simulator.tlsKey = value;
        } else if (arg == "--state") {
            options.simulator.stateDir = value;
        } else {
            // Only --log can reach here, since the check above admits just five option names.
            options.simulator.logFile = value;
        }
    }
    // Exactly one of the two being set is a mistake; both empty means plain HTTP.
    if (options.simulator.tlsCert.empty() != options.simulator.tlsKey.empty()) {
        std::cerr << "parlumo-sim: --tls-cert and --tls-key go together\n";
        std::exit(2);
    }
    return options;
}

} // namespace

int main(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);

    // SIGINT and SIGTERM are taken by sigwait below; blocking them before any thread
    // starts keeps every thread of the server from receiving them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        parlumo::sim::Simulator simulator(options.simulator);
        // With port 0, start returns the port it actually bound, which is why the printed line
        // uses its result rather than options.port.
        const int port = simulator.start(options.port);
        std::cout << "parlumo-sim listening on 127.0.0.1:" << port << std::endl;
        int received = 0;
        // Blocks the main thread until SIGINT or SIGTERM arrives; received is not used to tell the
        // two apart.
        sigwait(&stopSignals, &received);
        simulator.stop();
    } catch (const std::exception& e) {
        std::cerr << "parlumo-sim: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
