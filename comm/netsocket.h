// CNetSocket: one IPv4 socket and the one peer address it talks to.
//
// It tracks four facts (created, address stored, attached, option set) and answers
// from them and its type whether it is ready (IsReady). Sends refuse with -1 when it
// is not. Failures print one line beginning with "SS:".
//
// Results: each operation keeps the return value the console knows it by (a descriptor,
// 0 or a negative value, a count), and every operation that can fail also gives an
// IoResult through its last, optional parameter, filled on every call: the status, and
// the error number of the failed call itself (see comm/ioresult.h). A refusal before any
// call is made gives Failed with ENOTCONN (not ready), EBADF (no socket), EDESTADDRREQ (no
// address) or EINVAL (an argument, an address that is not a dotted quad).
//
// Runs on the loop's thread only; no lock.
#pragma once

#include <netinet/in.h>
#include <sys/uio.h>

#include <cstdint>
#include <string>

#include "comm/fd.h"
#include "comm/ioresult.h"

class CNetSocket {
public:
    enum { kStream = 1, kDatagram = 2 };  // socket types, as in m_type

    CNetSocket();
    ~CNetSocket();  // Close()
    CNetSocket(const CNetSocket&) = delete;
    CNetSocket& operator=(const CNetSocket&) = delete;

    // Records the type and creates the socket; returns the descriptor, or -1 when it could
    // not be created (m_bCreated then false). A socket the endpoint already held is closed
    // first, as by Close(), so reopening leaks nothing.
    int Create(int type, int family, int protocol, IoResult* pResult = nullptr);
    int CreateDatagram(IoResult* pResult = nullptr);  // Create(kDatagram, AF_INET, IPPROTO_UDP)
    int CreateStream(IoResult* pResult = nullptr);    // Create(kStream, AF_INET, 0)

    // The address of a dotted quad (ParseDottedIpv4: four decimal parts of 0 to 255 and
    // nothing else), in host order. Any other text, null included, is refused: 0, and
    // *pbDotted (when given) false. A part is never carried into the next one, and a
    // missing part never read as 0.
    uint32_t ParseAddress(const char* text, bool* pbDotted = nullptr);
    // Stores family, port and address (host order in) in network order; returns 0.
    int SetAddress(uint16_t port, uint32_t address, uint16_t family);
    // Connects to the stored address, waiting at most the connect time-out: 0 connected;
    // -1 no socket; -2 no address (wins over -1); -3 the connect failed (line printed,
    // endpoint closed). A connect that has not completed within the time-out fails with
    // ETIMEDOUT. The socket's blocking mode is as before afterwards.
    int Attach(IoResult* pResult = nullptr);

    // Starts a TCP client's connect to `address`:`port` without waiting for it; the socket
    // is non-blocking from the start. Ok when it connected at once (ready); WouldBlock while
    // the connect is under way: call FinishStreamClient once the descriptor is writable, or
    // with bTimedOut when the caller's bound has passed; Failed when it failed at once. A
    // failed connect prints the two "SS:" lines (unless quiet) and closes the endpoint; an
    // address that is not a dotted quad prints the line of an address that could not be
    // set instead (unless quiet).
    IoResult BeginStreamClient(int port, const char* address, int family);
    IoResult BeginStreamClient(int port, uint32_t address, int family);
    // Completes a connect begun by BeginStreamClient: Ok when connected (ready); Failed when
    // it failed or timed out (ETIMEDOUT), with the lines printed unless quiet and the
    // endpoint closed.
    IoResult FinishStreamClient(bool bTimedOut);
    // True from a failed datagram send until kSendsToRecover sends in a row went out. A
    // closed port at the peer fails every other send (each report of it fails the next
    // send, which is then not sent, so the one after goes out and draws the next report),
    // so a single good send does not mean the peer is back.
    bool IsSendFailing() const { return m_bSendFailing; }
    static constexpr int kSendsToRecover = 8;
    static constexpr int kMaxDatagramsAtOnce = 8;
    // The stored peer as "a.b.c.d:port", for what is said.
    std::string Peer() const;
    // Quiet: a failed connect prints nothing (a link retrying in the background says
    // once that it was lost instead of a pair of lines per try).
    void SetQuietConnect(bool bQuiet) { m_bQuietConnect = bQuiet; }
    // UDP sender with broadcast permitted and the destination stored: 0, or -1 (the
    // endpoint then closed). The socket is connected to the destination, so that the kernel
    // hands it no datagram from anyone else and reports the peer's errors; when the connect
    // fails (no route yet) the sender is ready still and each SendTo tries it again first.
    int OpenDatagramClient(int port, const char* address, int family, IoResult* pResult = nullptr);
    int OpenDatagramClient(int port, uint32_t address, int family, IoResult* pResult = nullptr);

    // One datagram to the stored address. -1 when not ready; the count sent; or -1 after
    // printing "SS: <reason>" to standard error (once for a run of failed sends, see
    // IsSendFailing); the endpoint stays ready. A datagram sender asks for the errors the
    // network reports, so a closed port at the peer fails a later send.
    int SendTo(const void* bytes, int length, int flags, IoResult* pResult = nullptr);
    // `count` datagrams to the stored address, in order, each as SendTo sends it (a failed
    // one is said as SendTo says it, and the rest are still sent), in as few calls as the
    // system allows. Returns how many went out; *pResult is the last failure's, else Ok.
    int SendDatagrams(const iovec* datagrams, int count, IoResult* pResult = nullptr);
    // Sends on `socket` (negative: this endpoint's own). -1 when not ready; the count sent
    // (WouldBlock when the connection took only part); or -1 after a failure, which closes
    // the endpoint: WouldBlock when the connection could take nothing, Closed when the peer
    // has gone (EPIPE, ECONNRESET), Failed otherwise. Never raises SIGPIPE.
    int Send(const void* bytes, int length, int socket = -1, int flags = 0,
             IoResult* pResult = nullptr);
    // One receive of at most `size` bytes on a stream: the count (Ok); 0 when the peer has
    // closed (Closed); -1 when nothing has arrived yet (WouldBlock), the peer reset the
    // connection (Closed, ECONNRESET) or the receive failed (Failed).
    int Receive(void* buf, int size, IoResult* pResult = nullptr);

    // -1 when no socket was created; else setsockopt's result. A failure closes the endpoint.
    int SetOption(int level, int name, const void* value, int length, IoResult* pResult = nullptr);
    int EnableBroadcast(IoResult* pResult = nullptr);  // SetOption(SOL_SOCKET, SO_BROADCAST, 1)
    // option: SO_SNDTIMEO or SO_RCVTIMEO; -1 (EINVAL) for any other option.
    int SetTimeout(int option, int seconds, int microseconds, IoResult* pResult = nullptr);

    bool IsReady() const;
    // Clears all four flags, type back to stream; -1 when no socket was held, else 0, or -1
    // when close() failed (the socket is gone either way).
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
    CFd m_socket;  // none while there is no socket
    sockaddr_in m_address;
    int m_addressLength;
    int m_connectTimeoutMs = 3000;
    bool m_bQuietConnect = false;
    bool m_bSendFailing = false;  // see IsSendFailing
    int m_sendsSinceFailure = 0;

    // A datagram went out, or failed with `err` (said once for a run of failures).
    void NoteSent();
    IoResult NoteSendFailed(int err);

    // Prints the two lines of a failed connect (unless quiet), closes, returns Failed(err).
    IoResult FailConnect(int err);
    // Connects a datagram socket to the stored address: 0, or the error number of the
    // failure.
    int ConnectDatagram();
};
