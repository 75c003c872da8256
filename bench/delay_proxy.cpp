// A slow line for the anchors that run psql across one (bench/anchors.py):
//   parlumo_delay_proxy <target port> <delay ms>
// listens on a free loopback port and prints it, then forwards every connection made to it to the
// target port, the bytes of each direction held the delay, until its standard input ends.
#include "tests/support/tcp_proxy.h"

#include <chrono>
#include <iostream>
#include <limits>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: parlumo_delay_proxy <target port> <delay ms>\n";
        return 2;
    }
    parlumo::test::TcpProxy proxy(std::stoi(argv[1]));
    const std::chrono::milliseconds delay(std::stoi(argv[2]));
    proxy.setDelay(delay, delay);
    std::cout << proxy.port() << std::endl;
    std::cin.ignore(std::numeric_limits<std::streamsize>::max());
    return 0;
}
