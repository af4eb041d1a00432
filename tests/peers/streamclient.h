// The console's side of a TCP connection, made as its links make it: the connect begun,
// then finished once the socket is writable (within the guard).
#pragma once

#include <poll.h>
#include <sys/socket.h>

#include "comm/netsocket.h"
#include "tests/peers/loopback.h"

namespace testpeer {

// The result of connecting `sock` to `address` (dotted text, or a number in host order)
// and `port`.
template <class TAddress>
IoResult ConnectStreamClient(CNetSocket& sock, int port, TAddress address) {
    const IoResult begun = sock.BeginStreamClient(port, address, AF_INET);
    if (begun.status != EIo::WouldBlock)
        return begun;
    pollfd p{sock.Handle(), POLLOUT, 0};
    return sock.FinishStreamClient(poll(&p, 1, kGuardMs) != 1);
}

inline IoResult ConnectStreamClient(CNetSocket& sock, int port) {
    return ConnectStreamClient(sock, port, "127.0.0.1");
}

}  // namespace testpeer
