#pragma once

#include <atomic>
#include <chrono>
#include <thread>

namespace parlumo::test {

// A line between a client and a loopback server that tests can make slow or cut. It listens on a
// free loopback port and forwards every connection made to it to `targetPort`, on a thread of its
// own (no event loop of the caller is needed).
//
// Bytes are delivered `delay` after they arrived, in order, each direction with its own delay.
// cut() stops the line without a refusal, as a dropped VPN or a pulled cable does: the sockets stay
// open, new connections are accepted, and nothing goes either way, not even a closing. What comes
// meanwhile is held and delivered in order after restore(): over a cut of a few seconds TCP's
// retransmission loses nothing either. The proxy's own sockets acknowledge what they read, so the
// kernel's keepalives see a healthy line throughout a cut; only an answer that never comes shows it.
class TcpProxy {
public:
    explicit TcpProxy(int targetPort);
    // Closes every connection: both ends see the line end.
    ~TcpProxy();
    TcpProxy(const TcpProxy&) = delete;
    TcpProxy& operator=(const TcpProxy&) = delete;

    // The loopback port that clients connect to.
    int port() const { return port_; }
    // How long bytes towards the target, and back to the client, take; for bytes that arrive later.
    void setDelay(std::chrono::milliseconds toTarget, std::chrono::milliseconds toClient);
    void cut();
    void restore();

private:
    void loop();
    void wake();

    int targetPort_;
    int port_ = 0;
    int listener_ = -1;
    int wakeFd_ = -1;
    std::atomic<bool> cut_{false};
    std::atomic<bool> stopping_{false};
    std::atomic<std::chrono::milliseconds::rep> toTarget_{0};
    std::atomic<std::chrono::milliseconds::rep> toClient_{0};
    std::thread thread_;
};

} // namespace parlumo::test
