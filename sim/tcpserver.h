// CTcpServer: a device's TCP service that serves one client at a time. A new connection
// replaces the current one, as a sensor's serial-to-network bridge does when the console
// reconnects. Nothing here waits: sockets are non-blocking. The simulator's peers and the
// tests' (tests/peers/servers.h) listen through it.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

#include "comm/fd.h"

class CTcpServer {
public:
    // Listens on address:port (dotted IPv4). Returns false with a reason in `error`.
    bool Listen(const std::string& address, int port, std::string& error);

    // The port listened on (the one the system picked when Listen was given 0); -1 when
    // not listening.
    int Port() const;
    int ListenFd() const { return m_listen.Get(); }
    int ClientFd() const { return m_client.Get(); }
    bool HasClient() const { return m_client.IsValid(); }

    // Takes a waiting connection in place of the current client; false when none waits.
    bool Accept();
    void DropClient();
    // Hands the current client's connection (non-blocking) to the caller, who serves it
    // from then on; the server has no client afterwards. Invalid when there is none.
    CFd TakeClient();

    // Queues `n` bytes for the client and sends what the socket takes now; the rest goes
    // out on later calls, in order. A client that has gone, or that has let more than
    // 1 MiB pile up, is dropped. Returns false when there is no client (afterwards).
    bool Send(const void* bytes, size_t n);
    // Reads what the client sent: the count; 0 when nothing is waiting; -1 when the
    // client has closed or failed (it is dropped).
    ssize_t Receive(void* buf, size_t n);

    long long Accepted() const { return m_accepted; }

private:
    CFd m_listen;
    CFd m_client;
    std::vector<char> m_pending;
    long long m_accepted = 0;
};
