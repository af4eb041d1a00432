// CNetSocket: one IPv4 socket and the one peer address it talks to.
//
// It tracks four facts (created, address stored, attached, option set) and answers
// from them and its type whether it is ready (IsReady). Sends refuse with -1 when it
// is not. Failures print one line beginning with "SS:" and keep their errno
// (LastConnectError, LastSendError) for the caller to name the link beside it.
// Runs on the dialog's thread only; no lock.
#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <string>

#include "comm/fd.h"

class CNetSocket {
public:
    enum { kStream = 1, kDatagram = 2 };  // socket types, as in m_type

    CNetSocket();
    ~CNetSocket();  // Close()
    CNetSocket(const CNetSocket&) = delete;
    CNetSocket& operator=(const CNetSocket&) = delete;

    // Records type, family and protocol and creates the socket; returns the descriptor,
    // or -1 when it could not be created (m_bCreated then false). A socket the endpoint
    // already held is closed first, as by Close(), so reopening leaks nothing.
    int Create(int type, int family, int protocol);
    int CreateDatagram();  // Create(kDatagram, AF_INET, IPPROTO_UDP)
    int CreateStream();    // Create(kStream, AF_INET, 0)

    // "%d.%d.%d.%d" read from the text, missing parts 0, no range check; host order.
    uint32_t ParseAddress(const char* text);
    // Stores family, port and address (host order in) in network order; returns 0.
    int SetAddress(uint16_t port, uint32_t address, uint16_t family);
    // Connects to the stored address: 0 connected; -1 no socket; -2 no address
    // (wins over -1); -3 the connect failed (line printed, endpoint closed, errno
    // that of the connect). A connect that has not completed after the connect
    // time-out counts as failed, with ETIMEDOUT.
    int Attach();

    // TCP client, connected before return (bounded by the connect time-out), then
    // non-blocking. Returns the descriptor; judge the outcome by IsReady(). Holds the
    // caller while the connect runs: a window uses BeginStreamClient instead.
    int OpenStreamClient(int port, const char* address, int family);
    int OpenStreamClient(int port, uint32_t address, int family);
    // Starts a TCP client's connect without waiting for it; the socket is non-blocking
    // from the start. Returns 0 when it connected at once (ready); 1 while the connect is
    // under way: call FinishStreamClient once the descriptor is writable, or with
    // bTimedOut when the caller's bound has passed; -3 when it failed at once. A failed
    // connect prints the two "SS:" lines (unless quiet) and closes the endpoint.
    int BeginStreamClient(int port, const char* address, int family);
    int BeginStreamClient(int port, uint32_t address, int family);
    // Completes a connect begun by BeginStreamClient: 0 connected (ready); -3 failed or
    // timed out (lines printed unless quiet, endpoint closed, LastConnectError set).
    int FinishStreamClient(bool bTimedOut);
    // True from a failed datagram send until kSendsToRecover sends in a row went out. A
    // closed port at the peer fails every other send (each report of it fails the next
    // send, which is then not sent, so the one after goes out and draws the next report),
    // so a single good send does not mean the peer is back.
    bool IsSendFailing() const { return m_bSendFailing; }
    static constexpr int kSendsToRecover = 8;
    // The errno of the last failed open or connect (a socket that could not be made or
    // set up, a refused or timed-out connect, a datagram sender's peer without a route),
    // for what the operator is told; 0 while none has failed.
    int LastConnectError() const { return m_lastConnectError; }
    // The errno of the last failed send (SendTo or Send), kept with the failure itself so
    // that no later call's errno is taken for it; 0 while none has failed.
    int LastSendError() const { return m_lastSendError; }
    // The stored peer as "a.b.c.d:port", for what is said.
    std::string Peer() const;
    // Quiet: a failed connect prints nothing (a link retrying in the background says
    // once that it was lost instead of a pair of lines per try).
    void SetQuietConnect(bool bQuiet) { m_bQuietConnect = bQuiet; }
    // UDP sender with broadcast permitted and the destination stored: 0, or -1 (the
    // reason in LastConnectError). The socket is connected to the destination, so that
    // the kernel hands it no datagram from anyone else and reports the peer's errors; when
    // the connect fails (no route yet) the sender is ready still and each SendTo tries it
    // again first.
    int OpenDatagramClient(int port, const char* address, int family);
    int OpenDatagramClient(int port, uint32_t address, int family);

    // One datagram to the stored address. -1 when not ready; the count sent; or a
    // negative value after printing "SS: <reason>" to standard error (once for a run of
    // failed sends, see IsSendFailing; the reason kept in LastSendError); the endpoint
    // stays ready. A datagram sender asks for the
    // errors the network reports, so a closed port at the peer fails a later send.
    int SendTo(const void* bytes, int length, int flags);
    // Sends on `socket` (negative: this endpoint's own). -1 when not ready; the count
    // sent; or -1 after a failure, which closes the endpoint. Never raises SIGPIPE.
    int Send(const void* bytes, int length, int socket = -1, int flags = 0);
    // One receive of at most `size` bytes: the count, 0 when a stream's peer has
    // closed, -1 on any failure including "nothing to read yet".
    int Receive(void* buf, int size);

    // -1 when no socket was created; else setsockopt's result. A failure closes the endpoint.
    int SetOption(int level, int name, const void* value, int length);
    int EnableBroadcast();  // SetOption(SOL_SOCKET, SO_BROADCAST, 1)
    // option: SO_SNDTIMEO or SO_RCVTIMEO; -1 for any other option.
    int SetTimeout(int option, int seconds, int microseconds);

    bool IsReady() const;
    // Clears all four flags, type back to stream; -1 when no socket was held, else
    // close()'s result.
    int Close();

    // How long Attach waits for a connect; 3000 ms unless set (tests shorten it).
    void SetConnectTimeoutMs(int ms) { m_connectTimeoutMs = ms; }

    bool IsCreated() const { return m_bCreated; }
    bool IsAddressSet() const { return m_bAddressSet; }
    bool IsAttached() const { return m_bAttached; }
    bool IsOptionsSet() const { return m_bOptionsSet; }
    int Type() const { return m_type; }
    int Handle() const { return m_socket.Get(); }
    const sockaddr_in& Address() const { return m_address; }

private:
    bool m_bAttached;
    bool m_bOptionsSet;
    bool m_bAddressSet;
    bool m_bCreated;
    int m_type;
    int m_family;
    int m_protocol;
    CFd m_socket;  // none while there is no socket
    char m_addressText[17];
    sockaddr_in m_address;
    int m_addressLength;
    int m_connectTimeoutMs = 3000;
    int m_lastConnectError = 0;
    int m_lastSendError = 0;
    bool m_bQuietConnect = false;
    bool m_bSendFailing = false;  // see IsSendFailing
    int m_sendsSinceFailure = 0;

    // Prints the two lines of a failed connect (unless quiet), closes, returns -3.
    int FailConnect(int err);
    // Connects a datagram socket to the stored address: 0, or the errno of the failure.
    int ConnectDatagram();
};
