/*
 * Two flows meet in m_state. Wake-ups of the input links call the On... handlers, which keep the
 * newest values, set one-shot valid flags and pass navigation and depth on to the outputs at once.
 * Ticks tend the links, tell the view what changed, do the once-a-second work and, on the 21st,
 * send the gathered state to the navigator and clear the flags. The loop may pass over ticks that
 * IdleTicksAhead finds idle, so whatever gives a tick new work must also show there. End comes
 * last: the status file is not written after it.
 */
#include "suite/consolecore.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "comm/diagout.h"
#include "comm/ipv4.h"
#include "nav/navpayload.h"
#include "nav/opinput.h"
#include "suite/statusfile.h"

int CConsoleCore::s_tickCount = 0;

namespace {

constexpr int kCtdPort = 5014;
constexpr int kHighestTcpPort = 65535;

// A number outside the TCP ports becomes 0, which never connects, rather than wrapping
// round to some other port.
int TcpPort(int number) {
    // 70000 gives 0, where a cut to 16 bits would give 4464.
    return number >= 1 && number <= kHighestTcpPort ? number : 0;
}

}  // namespace

template <class Fn>
std::function<void()> CConsoleCore::Waker(Fn serve) {
    // The order matters. The wake-up's time is set before serving, so every handler stamps with
    // the same instant. The inner block ends the timing before the ticks are rechecked, and
    // m_wakeTime is cleared first, so that whatever the recheck reads through Now() is a fresh
    // time and not the start of this wake-up.
    return [this, serve] {
        m_wakeTime = Now();
        {
            const CTickStats::CScope timing = TimeHandler(m_pWakeStats.get());
            serve();
        }
        m_wakeTime.reset();
        m_reactor.RecheckTicks();
    };
}

CConsoleCore::CConsoleCore(const CoreSettings& settings, IReactor& reactor)
    : m_settings(settings),
      m_reactor(reactor),
      m_pTickStats(settings.bTickStats ? std::make_unique<CTickStats>() : nullptr),
      m_pWakeStats(settings.bTickStats ? std::make_unique<CTickStats>() : nullptr),
      m_navigator(
          reactor, [this] { return Now(); }, Waker([this] {
              // Relayed sends are noted once for a wake-up that served something, not once per
              // message; Now() here is the wake-up's start.
              if (m_navigator.Serve() > 0)
                  m_sonar.NoteSends(Now());
          }),
          [this](const KearfottMsg& msg) { OnNavMessage(msg); }),
      m_depth(
          reactor, [this] { return Now(); }, Waker([this] { m_depth.Serve(); }),
          [this](bool bValid, double depth) { OnDepth(bValid, depth); }),
      m_ctd(
          reactor, [this] { return Now(); }, Waker([this] { m_ctd.Serve(); }),
          [this](const float* ctd, double salinity) { OnCtdRecord(ctd, salinity); }),
      m_position(
          reactor, [this] { return Now(); }, Waker([this] { m_position.Serve(); }),
          [this](const char* sentence, int length, double lat, double lon) {
              OnSentence(sentence, length, lat, lon);
          },
          [this](const char* sentence, int length) { OnRefusedSentence(sentence, length); }),
      m_sonar([this] { return Now(); }),
      m_pose([this] { return Now(); }),
      m_lidar(
          reactor, [this] { return Now(); }, Waker([this] { m_lidar.Serve(); })),
      m_nmea(
          m_settings, reactor, [this] { return Now(); }, ReadUtcClock) {
    m_navigator.SetSilence(SilenceDuration(settings.SilenceS(ELink::Navigator)));
    m_depth.SetSilence(SilenceDuration(settings.SilenceS(ELink::Depth)));
    m_ctd.SetSilence(SilenceDuration(settings.SilenceS(ELink::Ctd)));
    m_position.SetSilence(SilenceDuration(settings.SilenceS(ELink::Position)));
    // An output goes silent when what feeds it does: the relays of the navigation
    // messages after the navigator's limit (the chart output after its own period too),
    // the lidar unit after the depth feed's.
    const double navS = settings.SilenceS(ELink::Navigator);
    m_sonar.SetSilence(SilenceDuration(navS));
    m_pose.SetSilence(SilenceDuration(navS));
    // With a navigator limit of 3 s and nmeaHz at 2, the chart output gets 3 + 0.5 = 3.5 s, so the
    // wait for its own next batch does not count as silence.
    m_nmea.SetSilence(SilenceDuration(navS + 1.0 / settings.nmeaHz));
    m_lidar.SetSilence(SilenceDuration(settings.SilenceS(ELink::Depth)));
    m_navigator.SetReconnect(settings.bReconnect);
    m_position.SetReconnect(settings.bReconnect);
    m_depth.SetReconnect(settings.bReconnect);
    m_ctd.SetReconnect(settings.bReconnect);
    m_lidar.SetReconnect(settings.bReconnect);
}

CConsoleCore::~CConsoleCore() {
    // Ticks stop first, so that none arrives while the members go. End returns at once when it has
    // already run.
    m_reactor.StopTicks();
    End();
}

void CConsoleCore::SetClock(NowFn fn) {
    m_pfnNow = fn;
}

void CConsoleCore::SetUtcClock(UtcClock fn) {
    // Null is replaced here, so UtcNow can call the pointer without a test, and the chart output
    // is given the same clock.
    m_pfnUtc = fn != nullptr ? fn : ReadUtcClock;
    m_nmea.SetUtcClock(m_pfnUtc);
}

double CConsoleCore::SecondsSince(Clock::time_point at) const {
    // The epoch marks an event that has not happened; without this test it would read as a very
    // long time ago.
    if (at == Clock::time_point{})
        return -1.0;
    return std::chrono::duration<double>(Now() - at).count();
}

void CConsoleCore::Start() {
    m_reactor.StartTicks(kTickPeriodMs, *this);
}

std::string CConsoleCore::SilenceReason(ELink link) const {
    // Only a silent link gets a reason; in any other state the text is empty.
    if (Health(link).State(Now()) != ELinkState::Silent)
        return "";
    const auto since = [this](ELink input) {
        const double seconds = Health(input).SecondsSinceDelivery(Now());
        // A negative age means nothing was ever delivered, so the text ends in "yet" instead of a
        // duration.
        if (seconds < 0.0)
            return std::string(" yet");
        char text[48];
        std::snprintf(text, sizeof text, " for %.1f s", seconds);
        return std::string(text);
    };
    switch (link) {
        case ELink::Sonar:
        case ELink::Pose:
        case ELink::Nmea:
            // While the navigator is live, the output's silence has some other cause, so the code
            // falls through to the empty text and does not blame the input.
            if (State(ELink::Navigator) != ELinkState::Live)
                return "no navigation frames" + since(ELink::Navigator);
            break;
        case ELink::Lidar:
            if (State(ELink::Depth) != ELinkState::Live)
                return "no depth lines" + since(ELink::Depth);
            break;
        default:
            break;
    }
    return "";
}

const CLinkHealth& CConsoleCore::Health(ELink link) const {
    switch (link) {
        case ELink::Navigator:
            return m_navigator.Health();
        case ELink::Depth:
            return m_depth.Health();
        case ELink::Ctd:
            return m_ctd.Health();
        case ELink::Position:
            return m_position.Health();
        case ELink::Sonar:
            return m_sonar.Health();
        case ELink::Pose:
            return m_pose.Health();
        case ELink::Lidar:
            return m_lidar.Health();
        // Leaves the switch for the return at the end, which gives a value on every path. With no
        // default, a compiler that warns about unhandled enumerators points here when a link is
        // added.
        case ELink::Nmea:
            break;
    }
    return m_nmea.Health();
}

int CConsoleCore::Descriptor(ELink link) const {
    switch (link) {
        case ELink::Navigator:
            return m_navigator.Descriptor();
        case ELink::Depth:
            return m_depth.Descriptor();
        case ELink::Ctd:
            return m_ctd.Descriptor();
        case ELink::Position:
            return m_position.Descriptor();
        case ELink::Lidar:
            return m_lidar.Descriptor();
        case ELink::Sonar:
        case ELink::Pose:
        case ELink::Nmea:
            break;
    }
    return -1;
}

// ---- The operator's actions ----

void CConsoleCore::OpenNavigator(int portNumber, const std::string& device) {
    m_navigator.Open(portNumber, device);
    AfterPress();
}

void CConsoleCore::OpenSensorFeeds(int depthPort) {
    m_depth.Open(m_settings.depthHost, TcpPort(depthPort));
    m_ctd.Open(m_settings.ctdHost, kCtdPort);
    AfterPress();
}

void CConsoleCore::OpenPositionLine(int portNumber, const std::string& device) {
    m_position.Open(portNumber, device);
    AfterPress();
}

bool CConsoleCore::CheckAddress(ELink link, const std::string& address, std::string* pWhy) {
    if (IsDottedIpv4(address))
        return true;
    const std::string why = "'" + address + "' is not a complete IPv4 address; nothing opened";
    // Kept as the link's last error, so its button's tool tip goes on saying it.
    if (link == ELink::Sonar)
        m_sonar.NoteError(why);
    else if (link == ELink::Pose)
        m_pose.NoteError(why);
    else
        m_lidar.NoteError(why);
    DiagErr("tarvel: %s: %s\n", ButtonFacts(LinkFacts(link).button).caption, why.c_str());
    if (pWhy != nullptr)
        *pWhy = why;
    // A refusal need not change the link's state, so the view is told outright; otherwise it would
    // not learn of the new error.
    AfterPress();
    return false;
}

bool CConsoleCore::OpenSonar(const std::string& address, std::string* pWhy) {
    if (!CheckAddress(ELink::Sonar, address, pWhy))
        return false;
    m_sonar.Open(address);
    AfterPress();
    return true;
}

bool CConsoleCore::OpenPose(const std::string& address, std::string* pWhy) {
    if (!CheckAddress(ELink::Pose, address, pWhy))
        return false;
    // The origin is reset only when the sender did open, so a failed open keeps the old one. The
    // function still returns true then: its result speaks only of the address.
    if (m_pose.Open(address))
        m_origin.Reset();
    AfterPress();
    return true;
}

bool CConsoleCore::OpenLidar(const std::string& address, std::string* pWhy) {
    if (!CheckAddress(ELink::Lidar, address, pWhy))
        return false;
    m_lidar.Open(address);
    AfterPress();
    return true;
}

void CConsoleCore::OpenLinks(LinkSet links) {
    const auto has = [links](ELink link) { return (links & LinkBit(link)) != 0; };
    if (has(ELink::Navigator))
        OpenNavigator(m_settings.kearfottPort, m_settings.kearfottDevice);
    // Depth and CTD are opened singly here, not through OpenSensorFeeds, because a set may name
    // one without the other.
    if (has(ELink::Depth))
        m_depth.Open(m_settings.depthHost, TcpPort(m_settings.parosciPort));
    if (has(ELink::Ctd))
        m_ctd.Open(m_settings.ctdHost, kCtdPort);
    if (has(ELink::Position))
        OpenPositionLine(m_settings.winfrogPort, m_settings.winfrogDevice);
    // The result is not needed: a refused address is kept and reported by CheckAddress, and the
    // links after it are still opened.
    if (has(ELink::Sonar))
        OpenSonar(m_settings.resonIp);
    if (has(ELink::Pose))
        OpenPose(m_settings.rockIp);
    if (has(ELink::Lidar))
        OpenLidar(m_settings.threeDatDepthIp);
    // Covers the depth and CTD opens above, which do not call it themselves.
    AfterPress();
}

void CConsoleCore::OpenChartOutput() {
    if (!m_nmea.IsWanted())
        return;
    m_nmea.Open();
    AfterPress();
}

void CConsoleCore::AfterPress() {
    ShowLinks(Now(), true);
    // The loop may have settled on passing over the coming ticks before this press; a link just
    // opened may need them for its connect bound or retries.
    m_reactor.RecheckTicks();
}

bool CConsoleCore::AnyLinkOpen() const {
    return m_navigator.IsMade() || m_depth.WasOpened() || m_ctd.WasOpened() ||
           m_position.WasOpened() || m_sonar.Health().WasEverOpen() ||
           m_pose.Health().WasEverOpen() || m_lidar.Health().WasEverOpen() ||
           m_nmea.Health().WasEverOpen();
}

void CConsoleCore::End() {
    if (m_bEnded)
        return;
    // Must precede both lines below: WriteStatusFile does nothing once m_bEnded is set, and it
    // reads the raw log's figures through the navigator link.
    WriteStatusFile(Now(), true);
    m_bEnded = true;
    m_navigator.Close();
    ReportTickStats();
}

// ---- What the links bring ----

void CConsoleCore::OnNavMessage(const KearfottMsg& msg) {
    if (msg.id != kNavMsgId)
        return;
    // The message serves only for its id; the values come from the link's decoded m_nav.
    const NavData& nav = m_navigator.Kearfott()->m_nav;
    m_sonar.RelayNav(nav);
    // One conversion for the pose line and the view of the track, from the one origin.
    const bool bNewOrigin = m_origin.IsResetPending();
    const PoseOffset offset = m_origin.Measure(nav);
    if (m_pView != nullptr)
        m_pView->OnFix(nav, offset, bNewOrigin);
    // The depth sent is the last valid pressure depth, however old, since an invalid line does not
    // overwrite it.
    m_pose.Send(offset, nav, m_state.m_depth);
    m_nmea.OnNav(nav, m_navigator.Kearfott()->m_rawNav);
}

void CConsoleCore::OnDepth(bool bValid, double depth) {
    // The newest line decides. A valid 120.5 followed by an invalid line before the cycle leaves
    // the depth at 120.5 but the flag at 0, and nothing goes to the sonar host or the lidar unit
    // for the second line.
    if (!bValid) {
        m_state.m_bDepthValid = 0;
        return;
    }
    m_state.m_depth = depth;
    m_state.m_bDepthValid = 1;
    m_lastDepthAt = Now();
    // After a fresh depth, and only while a sonar sender exists: its depth record, then
    // the lidar unit's message.
    if (m_sonar.Exists()) {
        m_sonar.SendDepth(depth);
        m_lidar.Send(m_state.m_ctd[0], m_state.m_salinity, m_state.m_depth);
        // Needed here as well, since this runs in the depth feed's wake-up and the navigator's
        // waker does not see these sends.
        m_sonar.NoteSends(Now());
    }
}

void CConsoleCore::OnCtdRecord(const float* ctd, double salinity) {
    // The caller's array must hold at least kCtdValues floats.
    std::copy(ctd, ctd + kCtdValues, m_state.m_ctd);
    m_state.m_salinity = salinity;
    // One-shot, as the depth: valid in the next message after any record since the last
    // command cycle, which clears it.
    m_state.m_bSalinityValid = 1;
    m_state.m_salinityForNav = salinity;
}

void CConsoleCore::OnSentence(const char* sentence, int length, double lat, double lon) {
    // The + 1 copies the terminating null too, so m_winfrogLine needs room for length + 1
    // characters.
    std::copy(sentence, sentence + length + 1, m_state.m_winfrogLine);
    m_state.m_winfrogLat = lat;
    m_state.m_winfrogLon = lon;
    // The check box is read when the sentence arrives: ticking it later does not make an earlier
    // fix valid. The time of the fix is noted whatever the box says.
    m_state.m_bWinfrogFixValid = m_bLatLonValid ? 1 : 0;
    m_lastFixAt = Now();
    if (m_state.m_bWinfrogFixValid && m_pView != nullptr)
        m_pView->OnPositionSentence(m_state.m_winfrogLine);
}

void CConsoleCore::OnRefusedSentence(const char* sentence, int length) {
    // Shown as it came, but no fix: the navigator is given neither its position nor a
    // valid flag for it, and the last good position and its flag keep their values.
    std::copy(sentence, sentence + length + 1, m_state.m_winfrogLine);
    // Tests the box itself, because the flag still speaks of the last good fix.
    if (m_bLatLonValid && m_pView != nullptr)
        m_pView->OnPositionSentence(m_state.m_winfrogLine);
}

// ---- The tick ----

void CConsoleCore::OnTick() {
    const CTickStats::CScope timing = TimeHandler(m_pTickStats.get());
    // The text is taken even without a view, and is then dropped.
    if (const char* text = m_navigator.TakeText(); text != nullptr && m_pView != nullptr)
        m_pView->OnNavigatorText(text);
    const auto now = Now();
    TendLinks(now);
    // Comes after TendLinks so that a state changed there reaches the view in the same tick.
    ShowLinks(now, false);
    if (now >= m_nextSecond) {
        // Counted from this tick and not from the previous deadline, so a late tick is not
        // followed by a burst to catch up. m_nextSecond starts at the epoch, so the first tick
        // does this work.
        m_nextSecond = now + std::chrono::seconds(1);
        m_navigator.OnSecond();
        if (m_pView != nullptr)
            m_pView->OnSecond();
        WriteStatusFile(now);
    }
    // The test takes the old value: ticks taking 0 to 19 pass by and the one taking 20 runs the
    // cycle, 21 x 25 ms = 525 ms apart. It is an equality, so a count that jumped beyond 20 would
    // not match again.
    if (s_tickCount++ == kCommandCycleTick)
        RunCommandCycle();
}

int CConsoleCore::IdleTicksAhead() {
    // The coming ticks take s_tickCount, s_tickCount + 1, ...: the one that takes
    // kCommandCycleTick runs the command cycle.
    const int untilCycle = kCommandCycleTick - s_tickCount;
    const CKearfottLink* pKearfott = m_navigator.Kearfott();
    // Zero means that the very next tick must run: it is the cycle's own, or a message 7 is
    // pending.
    if (untilCycle <= 0 || (pKearfott != nullptr && pKearfott->m_bMsg7Pending))
        return 0;
    const auto now = Now();
    if (LinksWantTicks(now))
        return 0;
    // The k-th coming tick (from 0) falls at most k + 1 periods from now: those that fall
    // before the next second and before any input's silence limit find nothing to do.
    const auto until = std::min(m_nextSecond, NextSilence());
    // Also holds before the first tick, while m_nextSecond is still the epoch, so that tick is not
    // passed over.
    if (until <= now)
        return 0;
    // Taking off one clock unit before the whole-number division keeps a tick that may fall
    // exactly on the limit. With 100 ms left the result is 3, since the fourth tick could come at
    // 100 ms; with 101 ms it is 4. If s_tickCount is 18, the cycle caps either at 2.
    const auto byTime =
        (until - now - Clock::duration(1)) / std::chrono::milliseconds(kTickPeriodMs);
    return static_cast<int>(std::min<long long>(untilCycle, byTime));
}

void CConsoleCore::OnTicksPassedOver(int count) {
    // Passed-over ticks count as if they had run, which keeps the command cycle on its 21st tick.
    // The count must stay within what IdleTicksAhead allowed, or it would step past the value
    // OnTick tests for.
    s_tickCount += count;
    m_ticksPassedOver += count;
}

void CConsoleCore::RunCommandCycle() {
    m_state.m_bGpsAidEnable = m_bGpsAid ? 1 : 0;
    // Every message asks for Doppler aiding and pinging; their check boxes change nothing.
    m_state.m_bDopAidEnable = 1;
    m_state.m_bDopPingEnable = 1;
    CommandCycle cycle{};
    // Without a navigator nothing is sent, but the cycle still reports to the view, clears the
    // flags and restarts the count.
    if (m_navigator.IsMade()) {
        m_navigator.SendOperationalInput(m_state.m_bWinfrogFixValid, m_state.m_winfrogLat,
                                         m_state.m_winfrogLon, m_state.m_bDepthValid,
                                         m_state.m_depth, m_state.m_bSalinityValid,
                                         m_state.m_salinityForNav, m_state.m_bGpsAidEnable,
                                         m_state.m_bDopAidEnable, m_state.m_bDopPingEnable);
        cycle.bAidingSent = true;
        ++m_aidingSent;
        m_lastAidingAt = Now();
    }
    // The report is filled in before the flags are cleared below; the other way round it would
    // never list a depth.
    cycle.bDepthListed = m_depth.WasOpened() && m_state.m_bDepthValid;
    cycle.depth = m_state.m_depth;
    cycle.bSalinityMeasured =
        OpSalinityMeasured(m_state.m_bSalinityValid, m_state.m_salinityForNav);
    // Only the flags are cleared; the values stay. If no new depth comes, the next message carries
    // the old one marked as not valid.
    m_state.m_bWinfrogFixValid = 0;
    m_state.m_bDepthValid = 0;
    m_state.m_bSalinityValid = 0;
    s_tickCount = 0;
    if (m_pView != nullptr)
        m_pView->OnCommandCycle(cycle);
}

// If the loop's wait ended at 10.000 s and a first handler ran until 10.004, a second in the same
// pass starts at 10.004, so the first one's time is not counted twice. With null statistics no
// clock is read here.
CTickStats::CScope CConsoleCore::TimeHandler(CTickStats* pStats) {
    // The reactor's time, not Now(): a test's clock set with SetClock is not the one the
    // end is read from.
    const Clock::time_point start =
        pStats != nullptr ? std::max(m_reactor.Now(), m_lastTimedEnd) : Clock::time_point{};
    return CTickStats::CScope(pStats, start, m_lastTimedEnd);
}

// ---- Health ----

void CConsoleCore::TendLinks(Clock::time_point now) {
    // The links tended here must be the ones asked in LinksWantTicks; one missing there could have
    // its timed work passed over. The pose sender is in neither list.
    m_navigator.OnTick(now);
    m_position.OnTick(now);
    m_depth.OnTick(now);
    m_ctd.OnTick(now);
    m_lidar.OnTick(now);
    m_sonar.OnTick(now);
    m_nmea.OnTick(now);
}

bool CConsoleCore::LinksChangedSinceShown(Clock::time_point now) const {
    for (const LinkRow& row : kLinks) {
        // States depend on the time as well as on events: a link can turn silent with nothing
        // arriving. The array is indexed by the link's enum value, not by its row in kLinks.
        if (Health(row.link).State(now) != m_shownStates[static_cast<size_t>(row.link)])
            return true;
    }
    return false;
}

void CConsoleCore::ShowLinks(Clock::time_point now, bool bAlways) {
    if (!bAlways && !LinksChangedSinceShown(now))
        return;
    // The states are recorded even without a view; otherwise LinksChangedSinceShown would stay
    // true and no tick could be passed over. They are recorded before the call, so a view that
    // calls back finds them up to date.
    for (const LinkRow& row : kLinks)
        m_shownStates[static_cast<size_t>(row.link)] = Health(row.link).State(now);
    if (m_pView != nullptr)
        m_pView->OnLinksChanged();
}

bool CConsoleCore::LinksWantTicks(Clock::time_point now) const {
    // A state that changed in a wake-up counts as work, because the next tick is what tells the
    // view.
    return m_navigator.WantsTicks() || m_position.WantsTicks() || m_depth.WantsTicks() ||
           m_ctd.WantsTicks() || m_lidar.WantsTicks() || m_sonar.WantsTicks() ||
           m_nmea.WantsTicks() || LinksChangedSinceShown(now);
}

CConsoleCore::Clock::time_point CConsoleCore::NextSilence() const {
    // The neutral start for a minimum. IdleTicksAhead takes the lesser of this and m_nextSecond,
    // so max() does not enter its subtraction.
    Clock::time_point next = Clock::time_point::max();
    for (const LinkRow& row : kLinks) next = std::min(next, Health(row.link).SilentAfter());
    return next;
}

void CConsoleCore::WriteStatusFile(Clock::time_point now, bool bEnded) {
    // After End the file keeps its final record, whoever calls.
    if (m_settings.statusFile.empty() || m_bEnded)
        return;
    StatusFigures figures;
    for (const LinkRow& row : kLinks) figures.links.push_back({row.key, &Health(row.link)});
    // Null until the navigator link is first made.
    figures.pRawLog = Kearfott() != nullptr ? &Kearfott()->RawLog() : nullptr;
    figures.diagnosticLinesDropped = DiagDroppedLines();
    figures.implausibleDepths = m_depth.ImplausibleCount();
    figures.refusedSentences = m_position.RefusedCount();
    figures.refusedRecords = m_ctd.RefusedCount();
    figures.nmeaSentencesRefused = m_nmea.RefusedSentences();
    figures.nmeaBatchesDropped = m_nmea.DroppedBatches();
    figures.bEnded = bEnded;
    // An empty result means the file was written.
    const std::string why = WriteFileAtomically(m_settings.statusFile,
                                                BuildStatusJson(figures, now, std::time(nullptr)));
    // Said once when it starts failing and once when it works again.
    if (why != m_statusFileProblem) {
        if (!why.empty()) {
            DiagErr("tarvel: status file %s: %s\n", m_settings.statusFile.c_str(), why.c_str());
        } else {
            DiagErr("tarvel: status file %s: written again\n", m_settings.statusFile.c_str());
        }
        // Reasons are compared by their text, so a failure with a different cause is reported
        // anew.
        m_statusFileProblem = why;
    }
}

void CConsoleCore::ReportTickStats() {
    // One test serves for both, since the constructor makes the two together.
    if (!m_pTickStats)
        return;
    DiagErr("%s\n", m_pTickStats->Summary("tick stats", "ticks").c_str());
    DiagErr("%s\n", m_pWakeStats->Summary("wake-up stats", "wake-ups").c_str());
    DiagErr("ticks passed over, having nothing to do: %lld\n", m_ticksPassedOver);
    // With both gone, a second call prints nothing and TimeHandler gets null, so later handlers
    // are not timed.
    m_pTickStats.reset();
    m_pWakeStats.reset();
}
