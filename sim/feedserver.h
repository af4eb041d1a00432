// CFeedServer: a sensor behind a TCP port that sends its text at a fixed rate to the one
// client it serves (a new connection replaces the old). What the client sends is read
// and dropped; a client that closes is let go. Lines are made only while a client is
// connected.
#pragma once

#include <functional>
#include <string>

#include "sim/eventloop.h"
#include "sim/tcpserver.h"

class CFeedServer {
public:
    // The text to send at simulator time t.
    using LineFn = std::function<std::string(double t)>;
    // Called after the text went to the client.
    using SentFn = std::function<void(double t)>;

    // Lines go out at phase + k / hz. `clients` counts accepted connections.
    CFeedServer(CEventLoop& loop, CTcpServer& server, double hz, double phase, LineFn makeLine,
                SentFn onSent, long& clients);

    // Closes the current client's connection; later connections are served again.
    void DropClient();

private:
    void OnAccept();
    void OnClientReadable();

    CEventLoop& m_loop;
    CTcpServer& m_server;
    LineFn m_makeLine;
    SentFn m_onSent;
    long& m_clients;
};
