#include "tests/support/tcp_proxy.h"

#include <arpa/inet.h>
#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <list>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace parlumo::test {

namespace {

using SteadyClock = std::chrono::steady_clock;

// The longest the loop sleeps without a reason to wake: a bound, not a pace.
constexpr std::chrono::milliseconds kLongestSleep{100};

// Bytes read from one end, or its closing (`end`), and when they are due at the other.
struct Chunk {
    SteadyClock::time_point due;
    std::string bytes;
    bool end = false;
};

// One direction of a connection: what was read from `from` and is still to go to `to`.
struct Direction {
    int from = -1;
    int to = -1;
    std::chrono::milliseconds delay{0};
    std::deque<Chunk> held;
    bool readEnded = false;  // `from` closed its side; its end is held like bytes
    bool writeEnded = false; // that end reached `to`
    bool blocked = false;    // `to` took no more: wait until it can
};

struct Link {
    int client;
    int target;
    Direction up;   // client to target
    Direction down; // target to client
    bool broken = false;

    Link(int clientFd, int targetFd) : client(clientFd), target(targetFd) {
        up.from = down.to = client;
        up.to = down.from = target;
    }
    bool done() const { return broken || (up.writeEnded && down.writeEnded); }
    void close() const {
        ::close(client);
        ::close(target);
    }
};

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

void setNonBlocking(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Bytes due go on at once, as a line's routers pass packets on: never held back until the other
// end acknowledges what went before (Nagle's algorithm), which a delayed acknowledgement would
// stretch by tens of milliseconds.
void sendAtOnce(int fd) {
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// A connection to the target, or -1 when it refuses: the client then sees its line end.
int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = loopback(port);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    setNonBlocking(fd);
    sendAtOnce(fd);
    return fd;
}

// Reads what `from` has; false when the connection broke.
bool readSide(Direction& d, SteadyClock::time_point now) {
    char buffer[65536];
    while (!d.readEnded) {
        const ssize_t n = ::recv(d.from, buffer, sizeof buffer, 0);
        if (n > 0) {
            d.held.push_back(Chunk{now + d.delay, std::string(buffer, static_cast<size_t>(n))});
        } else if (n == 0) {
            d.held.push_back(Chunk{now + d.delay, {}, true});
            d.readEnded = true;
        } else {
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        }
    }
    return true;
}

// Writes what is due to `to`; false when the connection broke.
bool deliver(Direction& d, SteadyClock::time_point now) {
    d.blocked = false;
    while (!d.held.empty() && d.held.front().due <= now) {
        Chunk& chunk = d.held.front();
        if (chunk.end) {
            ::shutdown(d.to, SHUT_WR);
            d.writeEnded = true;
            d.held.pop_front();
            continue;
        }
        const ssize_t n = ::send(d.to, chunk.bytes.data(), chunk.bytes.size(), MSG_NOSIGNAL);
        if (n < 0) {
            d.blocked = errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
            return d.blocked;
        }
        chunk.bytes.erase(0, static_cast<size_t>(n));
        if (!chunk.bytes.empty()) {
            d.blocked = true;
            return true;
        }
        d.held.pop_front();
    }
    return true;
}

// The events to wait for on `fd`: bytes to read from it, room to write what is held for it.
short eventsOf(const Direction& readFrom, const Direction& writeTo, bool cut) {
    short events = 0;
    if (!readFrom.readEnded)
        events |= POLLIN;
    if (writeTo.blocked && !cut)
        events |= POLLOUT;
    return events;
}

} // namespace

TcpProxy::TcpProxy(int targetPort) : targetPort_(targetPort) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in address = loopback(0);
    socklen_t size = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(listener_, 64) != 0)
        throw std::runtime_error("the proxy cannot listen on loopback");
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    thread_ = std::thread([this] { loop(); });
}

TcpProxy::~TcpProxy() {
    stopping_ = true;
    wake();
    thread_.join();
    ::close(listener_);
    ::close(wakeFd_);
}

void TcpProxy::setDelay(std::chrono::milliseconds toTarget, std::chrono::milliseconds toClient) {
    toTarget_ = toTarget.count();
    toClient_ = toClient.count();
}

void TcpProxy::cut() {
    cut_ = true;
    wake();
}

void TcpProxy::restore() {
    cut_ = false;
    wake();
}

void TcpProxy::wake() {
    const uint64_t one = 1;
    if (::write(wakeFd_, &one, sizeof one) < 0 && errno != EAGAIN)
        throw std::runtime_error("the proxy's thread cannot be woken");
}

void TcpProxy::loop() {
    std::list<Link> links;
    std::vector<pollfd> fds;
    while (!stopping_) {
        const bool cut = cut_;
        auto now = SteadyClock::now();
        auto wakeAt = now + kLongestSleep;
        fds.assign({pollfd{listener_, POLLIN, 0}, pollfd{wakeFd_, POLLIN, 0}});
        for (const Link& link : links) {
            // A socket with nothing to wait for is left out: its hang-up would wake the loop for ever.
            const short clientEvents = eventsOf(link.up, link.down, cut);
            const short targetEvents = eventsOf(link.down, link.up, cut);
            fds.push_back(pollfd{clientEvents ? link.client : -1, clientEvents, 0});
            fds.push_back(pollfd{targetEvents ? link.target : -1, targetEvents, 0});
            if (!cut)
                for (const Direction* d : {&link.up, &link.down})
                    if (!d->held.empty() && !d->blocked)
                        wakeAt = std::min(wakeAt, d->held.front().due);
        }
        const auto sleep = std::chrono::ceil<std::chrono::milliseconds>(wakeAt - now);
        ::poll(fds.data(),
               fds.size(),
               static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, sleep.count())));

        uint64_t woken = 0;
        if (::read(wakeFd_, &woken, sizeof woken) < 0 && errno != EAGAIN)
            break;
        now = SteadyClock::now();
        const std::chrono::milliseconds toTarget(toTarget_.load());
        const std::chrono::milliseconds toClient(toClient_.load());
        for (int client;
             (client = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;) {
            const int target = connectTo(targetPort_);
            if (target < 0) {
                ::close(client);
                continue;
            }
            sendAtOnce(client);
            links.emplace_back(client, target);
        }
        for (Link& link : links) {
            link.up.delay = toTarget;
            link.down.delay = toClient;
            link.broken = !readSide(link.up, now) || !readSide(link.down, now);
            if (!link.broken && !cut_)
                link.broken = !deliver(link.up, now) || !deliver(link.down, now);
        }
        for (auto it = links.begin(); it != links.end();) {
            if (it->done()) {
                it->close();
                it = links.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const Link& link : links)
        link.close();
}

} // namespace parlumo::test
