// The listening end of a test front end: a TCP socket on 127.0.0.1 at a port the system picks.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace zbtest {

// The listening socket, its port in Port; -1 when none could be had.
inline int ListenOnLoopback(uint16_t& Port) {
    const int Listener = socket(AF_INET, SOCK_STREAM, 0);
    if (Listener < 0) return -1;
    sockaddr_in Addr{};
    Addr.sin_family = AF_INET;
    Addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t Len = sizeof Addr;
    if (bind(Listener, reinterpret_cast<sockaddr*>(&Addr), sizeof Addr) != 0 || listen(Listener, 1) != 0 ||
        getsockname(Listener, reinterpret_cast<sockaddr*>(&Addr), &Len) != 0) {
        close(Listener);
        return -1;
    }
    Port = ntohs(Addr.sin_port);
    return Listener;
}

}  // namespace zbtest
