// CPoseLink: the robotics peer: the UDP sender of its pose lines and its health. The
// loop's thread only; no lock.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "comm/netsocket.h"
#include "nav/navdata.h"
#include "relays/posefeed.h"
#include "suite/linkhealth.h"

class CPoseLink {
public:
    using Clock = CLinkHealth::Clock;
    using NowFn = std::function<Clock::time_point()>;

    explicit CPoseLink(NowFn now);

    // A press: the sender aimed at `address` (dotted IPv4):7000. True when it opened;
    // else the link failed, said on standard output with the reason.
    bool Open(const std::string& address);
    // True once a press made the sender.
    bool Exists() const { return m_pSock != nullptr; }
    // The pose line of `offset`, `nav` and the pressure `depth`; nothing before a press.
    void Send(const PoseOffset& offset, const NavData& nav, double depth);

    // An output that has sent nothing for this long counts as silent.
    void SetSilence(Clock::duration silence) { m_health.SetSilence(silence); }
    const CLinkHealth& Health() const { return m_health; }
    // Keeps `why` as the last error without changing the state (a press refused before
    // anything was opened).
    void NoteError(const std::string& why) { m_health.NoteError(why); }

private:
    NowFn m_now;
    CLinkHealth m_health;
    std::unique_ptr<CNetSocket> m_pSock;
    int m_sendError = 0;  // the error number of the last failed send
};
