// CLidarLink: the lidar unit: its TCP connection (never holding the loop, healed when the
// unit goes), the message it is sent after each fresh depth, and its health. The unit
// never writes: what comes is read and dropped, and an end means it has gone. The loop's
// thread only; no lock.
#pragma once

#include <functional>
#include <string>

#include "suite/linkhealth.h"
#include "suite/reactor.h"
#include "suite/streamlink.h"

class CLidarLink {
public:
    using Clock = CLinkHealth::Clock;
    using NowFn = std::function<Clock::time_point()>;

    // `onReadable` wraps the wake-up (for timing); it must call Serve.
    CLidarLink(IReactor& reactor, NowFn now, std::function<void()> onReadable);

    // A press: a connect to `address`:2003 begins (never waits).
    void Open(const std::string& address);
    // One wake-up: what the unit sent, dropped; an end or an error means it has gone.
    void Serve();
    // The message of temperature, salinity and depth, when connected; a send that fails
    // or takes only part of it means the unit is gone, or cannot keep up.
    void Send(float temperature, double salinity, double depth);
    void OnTick(Clock::time_point now) { m_link.OnTick(now); }
    bool WantsTicks() const { return m_link.WantsTicks(); }

    void SetReconnect(bool bReconnect) { m_link.SetReconnect(bReconnect); }
    // An output that has sent nothing for this long counts as silent.
    void SetSilence(Clock::duration silence) { m_health.SetSilence(silence); }
    const CLinkHealth& Health() const { return m_health; }
    // The connection's descriptor; -1 while there is none.
    int Descriptor() const { return m_link.Descriptor(); }
    // Keeps `why` as the last error without changing the state (a press refused before
    // anything was opened).
    void NoteError(const std::string& why) { m_health.NoteError(why); }

private:
    NowFn m_now;
    CLinkHealth m_health;
    CStreamLink m_link;
};
