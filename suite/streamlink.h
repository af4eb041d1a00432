// CStreamLink: one TCP client link of the console (the depth feed, the CTD feed, the
// lidar unit): its connect, which never holds the loop, and its reconnect in the
// background when the peer goes away or, with reconnecting on, was never there.
//
// A connect is started non-blocking and finished by a readiness watch when the socket
// becomes writable, or given up by OnTick once kConnectBoundMs have passed. When the peer
// closes or resets the connection (Lost), the old socket is closed (its watch first) and,
// with reconnecting on, a new connect is tried 1 s later, then 2, 4, 8 and every 10 s
// until one succeeds. One line on standard error says the link was lost, one that it is
// back; the tries in between are quiet. A connect begun by a press prints the endpoint's
// "SS:" lines when it fails, as a press always did, and beside them one line on standard
// error that names the link, its peer and the reason. A link whose press failed and that
// has never worked is tried again the same way (its state "connecting" meanwhile), and
// one line says when it is first connected: a console started before its instruments
// opens every link once they are there.
//
// The link owns its socket; its owner receives and sends through Socket() while the link
// is connected. The loop's thread only; no lock.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "comm/netsocket.h"
#include "suite/linkhealth.h"
#include "suite/reactor.h"

class CStreamLink {
public:
    using Clock = CLinkHealth::Clock;

    // How long a connect may take before it counts as failed.
    static constexpr int kConnectBoundMs = 3000;
    // Waits between reconnect tries: the first, and the longest.
    static constexpr int kFirstRetryMs = 1000;
    static constexpr int kLongestRetryMs = 10000;

    using NowFn = std::function<Clock::time_point()>;

    // `name` names the link in what is said ("depth feed"). `onReady` is called when the
    // connection is made (on a press or a reconnect); `onReadable` whenever the connected
    // socket has bytes, or an end, to read. `health` is updated as the link goes, by the
    // clock `now`.
    CStreamLink(const char* name, CLinkHealth& health, IReactor& reactor, NowFn now,
                std::function<void()> onReady, std::function<void()> onReadable);
    ~CStreamLink();  // the watch goes, then the socket
    CStreamLink(const CStreamLink&) = delete;
    CStreamLink& operator=(const CStreamLink&) = delete;

    // A press: whatever the link held is closed (watch first), then a connect to
    // `address` (dotted IPv4) and `port` begins. Never waits. A connect that finishes at
    // once (as on loopback) calls onReady before this returns.
    void Open(const std::string& address, int port, Clock::time_point now);
    // The peer closed or reset the connection, or a send failed: the link says so once,
    // closes the socket (unless reconnecting is off, when it only stops watching it) and
    // schedules a reconnect.
    void Lost(Clock::time_point now, const std::string& why);
    // From the timer: gives up a connect past its bound, starts a reconnect that is due.
    void OnTick(Clock::time_point now);

    // True while the tick has work here: a connect to bound, a reconnect to start.
    bool WantsTicks() const { return m_bConnecting || m_bLost || m_bWaiting; }

    void SetReconnect(bool bReconnect) { m_bReconnect = bReconnect; }

    // True while connected: Socket() can then send and receive.
    bool IsConnected() const { return m_pSock && m_pSock->IsReady() && !m_bConnecting; }
    // The connection; null while there is none.
    CNetSocket* Socket() { return m_pSock.get(); }
    // The connection's descriptor (or the connect's under way); -1 while there is none.
    int Descriptor() const { return m_pSock ? m_pSock->Handle() : -1; }
    // One receive of at most `size` bytes on the connection: the count, 0 when nothing
    // has arrived, -1 when the peer has closed the connection or it failed, with the
    // reason in `why`.
    int Receive(char* buf, int size, std::string& why);

private:
    void BeginConnect(Clock::time_point now, bool bQuiet);
    // The connect has finished (writable) or run out of time.
    void EndConnect(Clock::time_point now, bool bTimedOut);
    void Connected(Clock::time_point now);
    // The connect failed with the error number `error`.
    void ConnectFailed(Clock::time_point now, int error);
    // The socket goes; the next try is due after the current wait, which then doubles.
    void ScheduleRetry(Clock::time_point now);
    void StopWatching() { m_pWatch.reset(); }
    std::string Where() const;

    const char* m_name;
    CLinkHealth& m_health;
    IReactor& m_reactor;
    NowFn m_now;
    std::function<void()> m_onReady;
    std::function<void()> m_onReadable;
    // The watch is declared after the socket, so it goes first.
    std::unique_ptr<CNetSocket> m_pSock;
    std::unique_ptr<IWatch> m_pWatch;

    std::string m_address;
    int m_port = 0;
    bool m_bReconnect = true;
    bool m_bConnecting = false;
    Clock::time_point m_connectDeadline{};
    bool m_bLost = false;     // lost after working; reconnecting
    bool m_bWaiting = false;  // never worked; tried again in the background
    Clock::time_point m_nextTry{};
    int m_retryMs = kFirstRetryMs;
};
