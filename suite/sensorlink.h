// CSensorLink: what the sensor feeds over TCP (the pressure depth lines, the CTD records)
// have in common: the connection (never holding the loop, healed when the peer goes),
// one bounded receive a wake-up handed to the feed's assembler, and the health. Each feed
// derives from it with its own assembler and checks. The loop's thread only; no lock.
#pragma once

#include <functional>
#include <string>

#include "suite/linkhealth.h"
#include "suite/linktable.h"
#include "suite/reactor.h"
#include "suite/streamlink.h"

class CSensorLink {
public:
    using Clock = CLinkHealth::Clock;
    using NowFn = std::function<Clock::time_point()>;

    // A press: a connect to `host`:`port` begins (never waits).
    void Open(const std::string& host, int port) { m_link.Open(host, port, m_now()); }
    void OnTick(Clock::time_point now) { m_link.OnTick(now); }
    bool WantsTicks() const { return m_link.WantsTicks(); }

    void SetSilence(Clock::duration silence) { m_health.SetSilence(silence); }
    void SetReconnect(bool bReconnect) { m_link.SetReconnect(bReconnect); }

    // True once the connection was first made (the console's m_bDepthOpen, m_bCtdOpen);
    // stays true.
    bool WasOpened() const { return m_bOpened; }
    const CLinkHealth& Health() const { return m_health; }
    // The connection's descriptor; -1 while there is none.
    int Descriptor() const { return m_link.Descriptor(); }

protected:
    // `link` gives the units; `name` names the link in what is said ("depth feed");
    // `onConnected` runs each time the connection is made (a press or a reconnect), for the
    // feed to start its assembler afresh; `onReadable` wraps the wake-up and must call the
    // feed's Serve.
    CSensorLink(ELink link, const char* name, IReactor& reactor, NowFn now,
                std::function<void()> onConnected, std::function<void()> onReadable);

    // What one wake-up takes at most; the rest stays queued for the next. A depth line is
    // at most 39 bytes and a CTD record 80, so this is many seconds of a healthy feed, and
    // bounds the work a flooding peer can cause per wake-up.
    static constexpr int kPollBytes = 4096;

    // One receive: feed(bytes, n) with what arrived; a peer that has closed or reset the
    // connection is the link lost. Then `fresh` accepted inputs counted from what the
    // feed returned.
    template <class Fn>
    int Receive(Fn&& feed) {
        char bytes[kPollBytes];
        std::string why;
        const int got = m_link.Receive(bytes, sizeof bytes, why);
        if (got < 0) {
            m_link.Lost(m_now(), why);
            return 0;
        }
        const int fresh = feed(bytes, static_cast<size_t>(got));
        if (fresh > 0)
            m_health.Delivered(m_now(), fresh);
        return fresh;
    }

    CStreamLink& Stream() { return m_link; }
    NowFn m_now;

private:
    CLinkHealth m_health;
    CStreamLink m_link;
    bool m_bOpened = false;
};
