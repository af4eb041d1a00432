// CConsoleCore: the console without its window. It owns the seven links, the console
// state (the latest sensor values and the one-shot valid flags), the one pose origin, the
// tick count of the command cycle and the health of every link, and it runs on an event
// loop (IReactor) that it knows only by its interface.
//
// Each input link is served the moment its bytes arrive: a navigation frame goes from
// the port through the navigator link to the relays (sonar records, pose line) within
// one wake-up, a fresh depth to the sonar host and the lidar unit. The 25 ms tick grid
// runs the command cycle (every 21st tick: the aiding message to the navigator), heals
// the links, and once a second writes the status file. A window, when there is one,
// watches through ICoreView and acts through the Open calls and the check boxes' setters.
//
// The loop's thread only; no lock. Nothing here waits.
#pragma once

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "suite/consolestate.h"
#include "suite/coresettings.h"
#include "suite/coreview.h"
#include "suite/ctdlink.h"
#include "suite/depthlink.h"
#include "suite/lidarlink.h"
#include "suite/linkhealth.h"
#include "suite/linktable.h"
#include "suite/navigatorlink.h"
#include "suite/nmealink.h"
#include "suite/poselink.h"
#include "suite/positionlink.h"
#include "suite/reactor.h"
#include "suite/sonarlink.h"
#include "suite/tickstats.h"

// What one command cycle did, for the view.
struct CommandCycle {
    bool bAidingSent;   // the aiding message went to the navigator
    bool bDepthListed;  // a new, plausible depth line came since the previous cycle
    double depth;       // metres, the latest pressure depth
    // The aiding message carried a measured salinity, not the default (OpSalinityMeasured).
    bool bSalinityMeasured;
};

class CConsoleCore final : public ITickSink {
public:
    using Clock = CLinkHealth::Clock;
    using NowFn = Clock::time_point (*)();

    // The timer's period, and the tick (counted from 0) that runs the command cycle.
    static constexpr int kTickPeriodMs = 25;
    static constexpr int kCommandCycleTick = 20;

    // Timer ticks since the last command cycle: the 21st tick (value 20 taken) runs the
    // command cycle and restarts the count. Process-wide, as the timer it counts.
    static int s_tickCount;

    CConsoleCore(const CoreSettings& settings, IReactor& reactor);
    ~CConsoleCore();
    CConsoleCore(const CConsoleCore&) = delete;
    CConsoleCore& operator=(const CConsoleCore&) = delete;

    // The window that watches; null (the default) for none.
    void SetView(ICoreView* pView) { m_pView = pView; }
    // The clock by which silence, connect bounds and retries are judged; tests move it
    // without waiting. Null restores the steady clock, as the event loop reads it
    // (IReactor::Now).
    void SetClock(NowFn fn);
    // The calendar clock the chart output dates its fixes by; tests fix it. Null restores
    // the system's.
    void SetUtcClock(UtcClock fn);
    // Starts the tick grid on the reactor.
    void Start();

    // The operator's actions. Each opens its link, or reopens it on the port or address
    // now given, and never waits.
    // A serial link on port `portNumber`, or on the device at `device` when that is not
    // empty, whatever the port number and the device folder.
    void OpenNavigator(int portNumber, const std::string& device = {});
    // The depth feed on `depthPort` (a number outside the TCP ports never connects) and
    // the CTD feed, each on its host from the settings.
    void OpenSensorFeeds(int depthPort);
    void OpenPositionLine(int portNumber, const std::string& device = {});
    // The peers at `address`: false, opening nothing, when it is not a dotted IPv4
    // address, which the link keeps as its last error and says on standard error; `why`
    // then says why.
    bool OpenSonar(const std::string& address, std::string* pWhy = nullptr);
    // Resets the pose origin once the sender is open.
    bool OpenPose(const std::string& address, std::string* pWhy = nullptr);
    bool OpenLidar(const std::string& address, std::string* pWhy = nullptr);
    // Opens `links` as the buttons would, in button order, with the port numbers and
    // addresses of the settings: for runs without a window. The chart output is not among
    // them: it opens at start-up (OpenChartOutput).
    void OpenLinks(LinkSet links);
    // The chart output (NMEA 0183), when the settings name a destination or a serial port;
    // nothing otherwise. The console opens it at start-up, window or not.
    void OpenChartOutput();
    // The two check boxes that have an effect.
    void SetLatLonValid(bool bChecked) { m_bLatLonValid = bChecked; }
    void SetGpsAid(bool bChecked) { m_bGpsAid = bChecked; }

    // True while any link has been opened (a lost one being reopened included): ending
    // would stop it.
    bool AnyLinkOpen() const;
    // The end, once, whichever way the console ends: the status file's last write (ended,
    // every link closed, the raw log's final figures), then the navigator link goes (its
    // raw log completed), and the tick and wake-up statistics are reported when asked for.
    // The core's destructor ends it when nobody did.
    void End();

    // ITickSink: the tick grid.
    int IdleTicksAhead() override;
    void OnTick() override;
    void OnTicksPassedOver(int count) override;

    // What the console knows, for the view and the tests.
    // Within a wake-up of a link, the time it began: its handlers share one clock reading.
    Clock::time_point Now() const {
        return m_wakeTime ? *m_wakeTime : m_pfnNow != nullptr ? m_pfnNow() : m_reactor.Now();
    }
    // The calendar clock's time now (SetUtcClock's).
    UtcTime UtcNow() const { return m_pfnUtc(); }
    // Aiding messages sent to the navigator so far, and when the last went out.
    long long AidingSent() const { return m_aidingSent; }
    // Seconds since the last aiding message went out, since the last position fix came and
    // since the last valid pressure depth came; negative when none has yet.
    double SecondsSinceAiding() const { return SecondsSince(m_lastAidingAt); }
    double SecondsSinceFix() const { return SecondsSince(m_lastFixAt); }
    double SecondsSinceDepth() const { return SecondsSince(m_lastDepthAt); }
    const CLinkHealth& Health(ELink link) const;
    // Why an output is silent, when it is and the input that feeds it is not live: "no
    // navigation frames for 63.0 s", "no depth lines yet"; empty otherwise.
    std::string SilenceReason(ELink link) const;
    // The descriptor an input link (or the lidar unit's) reads its device or peer on, -1
    // while it holds none, and always for the datagram senders: for tests, which wait
    // until what they sent is queued at the console's end before they let the core read.
    int Descriptor(ELink link) const;
    ELinkState State(ELink link) const { return Health(link).State(Now()); }
    const ConsoleState& State() const { return m_state; }
    const CNavigatorLink& Navigator() const { return m_navigator; }
    // Null until the first press of the navigator's button.
    const CKearfottLink* Kearfott() const { return m_navigator.Kearfott(); }
    bool IsDepthOpen() const { return m_depth.WasOpened(); }
    bool IsCtdOpen() const { return m_ctd.WasOpened(); }
    bool IsPositionOpen() const { return m_position.WasOpened(); }
    bool IsSonarMade() const { return m_sonar.Exists(); }
    long long ImplausibleDepths() const { return m_depth.ImplausibleCount(); }
    const CNmeaLink& ChartOutput() const { return m_nmea; }
    long long TicksPassedOver() const { return m_ticksPassedOver; }
    const CoreSettings& Settings() const { return m_settings; }

private:
    // Wraps a link's serving for its readiness watch: timed into the wake-up statistics,
    // and the tick grid asked again afterwards (what arrived may give the next tick work).
    template <class Fn>
    std::function<void()> Waker(Fn serve);

    void OnNavMessage(const KearfottMsg& msg);
    void OnDepth(bool bValid, double depth);
    void OnCtdRecord(const float* ctd, double salinity);
    void OnSentence(const char* sentence, int length, double lat, double lon);
    void OnRefusedSentence(const char* sentence, int length);

    void RunCommandCycle();
    // Seconds from `at` to now; negative while `at` is the epoch (never).
    double SecondsSince(Clock::time_point at) const;
    // Links' timed work: connect bounds, reconnects, reopens, the sonar sender's retries.
    void TendLinks(Clock::time_point now);
    // True when a link's state is not what the view was last told.
    bool LinksChangedSinceShown(Clock::time_point now) const;
    // Tells the view that the links changed, when they did (or always, after a press).
    void ShowLinks(Clock::time_point now, bool bAlways);
    // The earliest instant after which an open input turns silent if nothing arrives.
    Clock::time_point NextSilence() const;
    // True while the next tick has work for the links.
    bool LinksWantTicks(Clock::time_point now) const;
    // A press changed a link: the view shows it at once, and the coming ticks are judged
    // again.
    void AfterPress();
    // False (and the reason kept and said) when `address` is not a dotted IPv4 address.
    bool CheckAddress(ELink link, const std::string& address, std::string* pWhy);
    // Rewrites the status file, when one is set and the console has not ended; bEnded: the
    // last write, which says the console has ended and every link is closed.
    void WriteStatusFile(Clock::time_point now, bool bEnded = false);
    // Prints the tick and wake-up statistics, once, to standard error.
    void ReportTickStats();
    // Times a tick or a wake-up into `pStats` (null: not timed). It began when the loop's
    // wait ended, or when the handler before it in the same pass ended, whichever came
    // later: the loop's time serves as the start, so timing costs one clock reading.
    CTickStats::CScope TimeHandler(CTickStats* pStats);

    CoreSettings m_settings;
    IReactor& m_reactor;
    NowFn m_pfnNow = nullptr;                     // null: the event loop's clock
    std::optional<Clock::time_point> m_wakeTime;  // set while a wake-up is served
    ICoreView* m_pView = nullptr;
    UtcClock m_pfnUtc = ReadUtcClock;

    ConsoleState m_state;
    CPoseOrigin m_origin;
    bool m_bLatLonValid = false;
    bool m_bGpsAid = false;
    long long m_aidingSent = 0;
    // The epoch: never.
    Clock::time_point m_lastAidingAt{};
    Clock::time_point m_lastFixAt{};
    Clock::time_point m_lastDepthAt{};

    std::unique_ptr<CTickStats> m_pTickStats;  // null: ticks are not timed
    std::unique_ptr<CTickStats> m_pWakeStats;
    Clock::time_point m_lastTimedEnd{};  // when the last timed handler ended
    long long m_ticksPassedOver = 0;
    Clock::time_point m_nextSecond{};
    std::array<ELinkState, kLinkCount> m_shownStates{};
    std::string m_statusFileProblem;  // said once; empty while the file is written
    bool m_bEnded = false;            // End has run: nothing more is written

    // The links last: their watches call back into the members above.
    CNavigatorLink m_navigator;
    CDepthLink m_depth;
    CCtdLink m_ctd;
    CPositionLink m_position;
    CSonarLink m_sonar;
    CPoseLink m_pose;
    CLidarLink m_lidar;
    CNmeaLink m_nmea;
};
