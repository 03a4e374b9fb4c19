#pragma once
// A TCP port on loopback that nothing holds at the moment of asking, for a server a test starts.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korvane_test {

inline int Free_loopback_port()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(s, reinterpret_cast<sockaddr*>(&address), size);
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
    close(s);
    return ntohs(address.sin_port);
}

}  // namespace korvane_test
