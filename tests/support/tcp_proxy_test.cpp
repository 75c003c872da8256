// The line that the database tests slow down and cut: delays kept per direction and in order, a
// cut that refuses nothing and passes nothing, and what was held delivered after the restore.
#include "tests/support/tcp_proxy.h"

#include <algorithm>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace parlumo::test {
namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

// A bound on each wait for bytes that should come, not a speed goal.
constexpr auto kBound = 10s;
// How long the tests watch for bytes that should not come.
constexpr auto kQuiet = 500ms;

class Socket {
public:
    explicit Socket(int fd = -1) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Socket(Socket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Socket& operator=(Socket&&) = delete;
    int fd() const { return fd_; }

    void send(const std::string& bytes) const {
        ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }
    // Whether something (bytes or the end) can be read within `wait`.
    bool readable(std::chrono::milliseconds wait) const {
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, static_cast<int>(wait.count())) == 1;
    }
    // `count` bytes, or fewer when the line ends or the bound passes.
    std::string receive(size_t count) const {
        std::string got;
        const auto until = SteadyClock::now() + kBound;
        while (got.size() < count && SteadyClock::now() < until) {
            if (!readable(std::chrono::duration_cast<std::chrono::milliseconds>(until - SteadyClock::now())))
                break;
            char buffer[256];
            const ssize_t n = ::recv(fd_, buffer, std::min(sizeof buffer, count - got.size()), 0);
            if (n <= 0)
                break;
            got.append(buffer, static_cast<size_t>(n));
        }
        return got;
    }
    // True when the peer closed its side (a read finds the end) within the bound.
    bool endsWithin(std::chrono::milliseconds wait) const {
        char byte;
        return readable(wait) && ::recv(fd_, &byte, 1, 0) == 0;
    }

private:
    int fd_;
};

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

// The server end the proxy forwards to: a listening socket whose connections the test accepts.
class TcpProxyTest : public ::testing::Test {
protected:
    TcpProxyTest() : listener_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address = loopback(0);
        socklen_t size = sizeof address;
        ::bind(listener_.fd(), reinterpret_cast<sockaddr*>(&address), size);
        ::listen(listener_.fd(), 8);
        ::getsockname(listener_.fd(), reinterpret_cast<sockaddr*>(&address), &size);
        proxy_.emplace(ntohs(address.sin_port));
    }

    Socket connectClient() const {
        Socket client(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        const sockaddr_in address = loopback(proxy_->port());
        EXPECT_EQ(::connect(client.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        return client;
    }
    Socket acceptServer() const {
        EXPECT_TRUE(listener_.readable(std::chrono::duration_cast<std::chrono::milliseconds>(kBound)));
        return Socket(::accept4(listener_.fd(), nullptr, nullptr, SOCK_CLOEXEC));
    }

    Socket listener_;
    std::optional<TcpProxy> proxy_;
};

TEST_F(TcpProxyTest, BytesGoBothWaysAsTheyCame) {
    const Socket client = connectClient();
    const Socket server = acceptServer();
    client.send("hello");
    EXPECT_EQ(server.receive(5), "hello");
    server.send("world");
    EXPECT_EQ(client.receive(5), "world");
}

// Each direction has its own delay: bytes arrive no sooner than it, in the order they were sent
// (later bytes never overtake earlier ones), while the other direction is not held back.
TEST_F(TcpProxyTest, EachDirectionDeliversAfterItsDelayInOrder) {
    const struct {
        const char* name;
        std::chrono::milliseconds toTarget;
        std::chrono::milliseconds toClient;
        bool towardsTarget;
    } cases[] = {
        {"towards the target", 1500ms, 0ms, true},
        {"back to the client", 0ms, 1500ms, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        proxy_->setDelay(c.toTarget, c.toClient);
        const Socket client = connectClient();
        const Socket server = acceptServer();
        const Socket& sender = c.towardsTarget ? client : server;
        const Socket& receiver = c.towardsTarget ? server : client;
        const Socket& otherSender = c.towardsTarget ? server : client;
        const Socket& otherReceiver = c.towardsTarget ? client : server;
        const auto delay = std::max(c.toTarget, c.toClient);

        const auto sent = SteadyClock::now();
        sender.send("first,");
        sender.send("second,");
        sender.send("third");
        otherSender.send("undelayed");
        EXPECT_EQ(otherReceiver.receive(9), "undelayed");
        EXPECT_EQ(receiver.receive(18), "first,second,third");
        EXPECT_GE(SteadyClock::now() - sent, delay);
    }
}

// During a cut the line neither refuses nor passes anything: the open connection stays open, a
// new one is accepted, and neither bytes nor a closing go through until the restore, which
// delivers them in order.
TEST_F(TcpProxyTest, ACutHoldsEverythingWithoutARefusalAndTheRestoreDeliversIt) {
    const Socket client = connectClient();
    const Socket server = acceptServer();
    client.send("before");
    ASSERT_EQ(server.receive(6), "before");

    proxy_->cut();
    client.send("during");
    server.send("answer");
    const Socket lateClient = connectClient();
    const Socket lateServer = acceptServer();
    lateClient.send("late");
    std::optional<Socket> leaving(connectClient());
    const Socket leavingServer = acceptServer();
    leaving.reset();
    EXPECT_FALSE(server.readable(kQuiet));
    EXPECT_FALSE(client.readable(kQuiet));
    EXPECT_FALSE(lateServer.readable(kQuiet));
    EXPECT_FALSE(leavingServer.readable(kQuiet));

    proxy_->restore();
    EXPECT_EQ(server.receive(6), "during");
    EXPECT_EQ(client.receive(6), "answer");
    EXPECT_EQ(lateServer.receive(4), "late");
    EXPECT_TRUE(leavingServer.endsWithin(std::chrono::duration_cast<std::chrono::milliseconds>(kBound)));
    client.send("after");
    EXPECT_EQ(server.receive(5), "after");
}

// The proxy's end closes every connection it carried, so neither side waits on a line that is gone.
TEST_F(TcpProxyTest, TheProxysEndEndsItsConnections) {
    const Socket client = connectClient();
    const Socket server = acceptServer();
    proxy_->cut();
    proxy_.reset();
    EXPECT_TRUE(client.endsWithin(std::chrono::duration_cast<std::chrono::milliseconds>(kBound)));
    EXPECT_TRUE(server.endsWithin(std::chrono::duration_cast<std::chrono::milliseconds>(kBound)));
}

} // namespace
} // namespace parlumo::test
