// CNmeaLink: the vehicle's position out to chart programs: after a navigation message, at
// most `nmea-hz` times a second, the NMEA 0183 sentences GGA, RMC, VTG, HDT and ZDA of the
// navigator's solution (relays/nmeafix.h), as one datagram to each UDP destination and as
// bytes on a serial line. A link like the others: its health (sends that go out or fail),
// its serial device reopened when it goes and comes back.
//
// The navigator's modes that count as navigating: "Aided Navigation" alone. In the
// alignment modes the position is not yet the navigator's solution, so the sentences then
// carry no position (fix quality 0, status V): no chart plots what the navigator does not
// stand behind. A sentence is never sent with a value that is not finite: its builder
// refuses it, and the refusal is counted.
//
// Sends never wait: a datagram goes or fails at once, and the serial line takes a batch
// only when its driver has room for the whole of it (a batch cut short would garble the
// chart's next sentence); a batch it has no room for is dropped, counted and said once.
//
// The link is live while every output it was asked for takes the fixes: one that is down
// (a destination refusing, the serial line not there) keeps it failed, and its fixes
// uncounted, even while the others send, until that output works again.
//
// The loop's thread only; no lock.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/netsocket.h"
#include "nav/navdata.h"
#include "relays/nmeafix.h"
#include "relays/utcclock.h"
#include "suite/coresettings.h"
#include "suite/linkhealth.h"
#include "suite/reactor.h"
#include "suite/seriallink.h"

class CNmeaLink {
public:
    using Clock = CLinkHealth::Clock;
    using NowFn = std::function<Clock::time_point()>;

    // The mode of the navigator's record that counts as navigating.
    static constexpr uint8_t kNavigatingMode = 9;  // "Aided Navigation"

    CNmeaLink(const CoreSettings& settings, IReactor& reactor, NowFn now, UtcClock utc);
    ~CNmeaLink();
    CNmeaLink(const CNmeaLink&) = delete;
    CNmeaLink& operator=(const CNmeaLink&) = delete;

    // True when the settings name a destination or a serial port.
    bool IsWanted() const;
    // Opens the senders the settings name (again, closing what was open).
    void Open();
    // After each navigation message: the sentences of `nav` (and the navigator's time of
    // `raw`), when the rate allows.
    void OnNav(const NavData& nav, const RawNav& raw);
    void OnTick(Clock::time_point now) { m_line.OnTick(now); }
    // The calendar clock that dates the fixes (and times them, with nmea-time console).
    void SetUtcClock(UtcClock utc) { m_utc = utc; }
    bool WantsTicks() const { return m_line.WantsTicks(); }

    // An output that has sent nothing for this long counts as silent.
    void SetSilence(Clock::duration silence) { m_health.SetSilence(silence); }
    const CLinkHealth& Health() const { return m_health; }
    // Sentences left out because their builder refused a value, and batches the serial
    // line had no room for.
    long long RefusedSentences() const { return m_refused; }
    long long DroppedBatches() const { return m_dropped; }

private:
    void Send(const NmeaBatch& batch);
    // What arrived on the serial line (a plotter may talk back): read and dropped.
    void ServeLine();

    const CoreSettings& m_settings;
    NowFn m_now;
    UtcClock m_utc;
    CLinkHealth m_health;
    CSerialLink m_line;
    // One UDP destination and the reasons its socket last gave: the open's, and the last
    // failed send's, kept while the socket says its run of failed sends is not over.
    struct Sender {
        std::unique_ptr<CNetSocket> pSock;
        int openError = 0;
        int sendError = 0;
    };
    std::vector<Sender> m_senders;
    bool m_bOpened = false;
    bool m_bFailureSaid = false;
    Clock::time_point m_nextSend{};
    long long m_refused = 0;
    long long m_dropped = 0;
};
