// CNavigatorLink: the console's link to the inertial navigator: its serial line, the
// framing, raw log and dispatch of what the navigator sends (CKearfottLink), its reopen
// when the device goes and comes back, and its health.
//
// Served the moment its bytes arrive: every accepted frame is logged, decoded and handed
// to `onMessage` in order of arrival, so a navigation message is relayed as soon as its
// last byte is read. The loop's thread only; no lock.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "nav/kearfottlink.h"
#include "suite/linkhealth.h"
#include "suite/reactor.h"
#include "suite/seriallink.h"

class CNavigatorLink {
public:
    using Clock = CLinkHealth::Clock;
    using NowFn = std::function<Clock::time_point()>;
    // Each accepted message, after the navigator record has taken it.
    using MessageFn = std::function<void(const KearfottMsg& msg)>;

    // `onReadable` wraps the wake-up (for timing); it must call Serve.
    CNavigatorLink(IReactor& reactor, NowFn now, std::function<void()> onReadable,
                   MessageFn onMessage);
    ~CNavigatorLink();

    // A press: opens port `portNumber`, or the device at `device` when that is not empty
    // (closing what was held before), and makes the navigator link afresh. The link is
    // made whether or not the port opened, as the navigator's record and the aiding
    // message need it; a port that did not open is said on standard output and standard
    // error with the reason. The raw log is opened only once the port is: a console
    // started before its navigator leaves no empty log behind, and the log opens when the
    // device first appears.
    void Open(int portNumber, const std::string& device);
    // One wake-up: one read of what has arrived, framed, logged and dispatched. The
    // number of navigation messages handled.
    int Serve();
    // From the tick: a lost device looked for, the raw log's retry.
    void OnTick(Clock::time_point now);
    bool WantsTicks() const { return m_line.WantsTicks(); }
    // Once a second: the raw log's own checks.
    void OnSecond();
    // The end: the navigator link goes, which completes and closes the raw log.
    void Close();
    // The aiding message (ID 4) with these values and command flags, on the line.
    void SendOperationalInput(int bPosValid, double lat, double lon, int bDepthValid,
                              double depth, int bSalinityValid, double salinity, int bGpsAid,
                              int bDopAid, int bDopPing);

    void SetSilence(Clock::duration silence) { m_health.SetSilence(silence); }
    void SetReconnect(bool bReconnect) { m_line.SetReconnect(bReconnect); }

    // True once a press made the link (the console's m_bKearfottOpen): the record, the
    // texts and the aiding message exist from then on.
    bool IsMade() const { return m_pKearfott != nullptr; }
    // The navigator's record and texts; null before the first press.
    const CKearfottLink* Kearfott() const { return m_pKearfott.get(); }
    CKearfottLink* Kearfott() { return m_pKearfott.get(); }
    const CLinkHealth& Health() const { return m_health; }
    // The open port's descriptor; -1 while the port is closed.
    int Descriptor() const { return m_line.Port().Fd(); }
    // The latest ID 7 text when it has not been taken yet, and takes it; null otherwise.
    const char* TakeText();

private:
    NowFn m_now;
    MessageFn m_onMessage;
    CLinkHealth m_health;
    CSerialLink m_line;
    std::unique_ptr<CKearfottLink> m_pKearfott;
};
