// CUdpReceiver: a peer's UDP port; one datagram per Receive, nothing waits. The
// simulator's peers and the tests' (tests/peers/servers.h) receive through it.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

#include "comm/fd.h"

class CUdpReceiver {
public:
    // Binds address:port (dotted IPv4). Returns false with a reason in `error`.
    bool Bind(const std::string& address, int port, std::string& error);
    int Fd() const { return m_fd.Get(); }
    // The port bound (the one the system picked when Bind was given 0); -1 when not bound.
    int Port() const;
    // One datagram into buf: its length (cut to n), or -1 when none is waiting.
    ssize_t Receive(void* buf, size_t n);

private:
    CFd m_fd;
};
