// CtarvelDlg: the console's main dialog (template 102) and the console state.
//
// The dialog owns every link: the two serial ports by value, the link objects by
// pointer. Each open input link is served the moment its bytes arrive, by a readiness
// watch that calls its Poll member; the timer (OnTimer, every 25 ms) runs the command
// cycle; the six link buttons open the links (OnBnClicked*). Everything runs on the
// window thread; no lock.
//
// The control members and the console state are public so that the unattended
// start-up and the tests can read them as the operator reads the window.
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <memory>

#include "comm/netsocket.h"
#include "comm/serialport.h"
#include "console/clrbutton.h"
#include "console/linkhealth.h"
#include "console/seriallink.h"
#include "console/settings.h"
#include "console/streamlink.h"
#include "console/tickstats.h"
#include "console/trackview.h"
#include "feeds/ctdfeed.h"
#include "feeds/depthcheckreport.h"
#include "feeds/depthfeed.h"
#include "feeds/refusalreport.h"
#include "feeds/winfrogfeed.h"
#include "nav/kearfottlink.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/readinesswatcher.h"
#include "relays/resonclient.h"

class CtarvelDlg : public CDialog {
public:
    // Ends the process; OK calls it with 1 and nothing after it runs.
    using ExitFn = void (*)(int code);

    // `settings` gives the start-up addresses, the feed hosts and the start-up ticks of
    // the two check boxes; it is copied.
    explicit CtarvelDlg(const ConsoleSettings& settings);
    // Writes the status file's last write (unless OK did), closes the serial ports and
    // releases the links.
    ~CtarvelDlg() override;

    // Link buttons.
    void OnBnClickedKearfottPort();
    void OnBnClickedParosciPort();
    void OnBnClickedWinfrogPort();
    void OnBnClickedResonIp();
    void OnBnClickedRockIp();
    void OnBnClicked3DatDepth();
    // Presses the buttons named by `links` (ELinkButton bits) once each, in button order.
    void PressLinkButtons(unsigned links);

    // OK: ends the dialog, writes the status file's last write, deletes the navigator link
    // (which completes its raw log) and ends the process with exit code 1 through the exit
    // function, at once. The OK button
    // and Enter come here through OnOK, which asks first while a link is open.
    void OnBnClickedOk();
    // Replaces the process exit for tests; null restores it.
    void SetExitFunction(ExitFn fn);

    // The clock by which silence, connect bounds and retries are judged.
    using NowFn = std::chrono::steady_clock::time_point (*)();
    // Replaces the clock for tests, which then move time without waiting; null restores
    // the steady clock.
    void SetClock(NowFn fn);

    // One tick of timer 1 (the ID is not looked at): lists the navigator's latest text;
    // gives up connects past their bound and starts reconnects that are due; shows each
    // link's state in its button's colour (once a second also in the tool tips and the
    // status file); every 21st tick runs the command cycle. Timed into the tick
    // statistics when the settings ask for them.
    void OnTimer(int id) override;
    // The window is not woken for ticks that would do nothing: none that lists a text,
    // tends a link that needs it, changes a colour, reaches a link's silence limit or the
    // next second, or runs the command cycle. Those passed over still count towards it.
    int IdleTicksAhead(int id) override;
    void OnTicksPassedOver(int id, int count) override;

    // Each serves its link once, as its readiness watch does on a wake-up: one read of
    // what has arrived (the position line, read by whole lines: a read for each line),
    // never waiting for more; a frame, line or record still arriving is kept for the next
    // call. What completes is stored (and relayed) at once.
    // The number of navigation messages handled.
    int PollKearfottLink();
    // The number of depth lines converted (m_depth, m_bDepthValid set); each was relayed
    // to the sonar host and the lidar unit when a sonar client exists.
    int PollDepthFeed();
    // The number of CTD records read whole into m_ctd and m_salinity; a record that fails
    // its check (ctdrecord.h) changes neither, is not relayed and is counted in
    // m_ctdRefusals.
    int PollCtdFeed();
    // The number of position sentences taken while "Lat/Lon Valid" was checked (each
    // listed). A sentence whose position fails its check (winfrogsentence.h) is listed
    // likewise, but is no fix: the position and its flag keep their values, and it is
    // counted in m_winfrogRefusals.
    int PollWinfrogFeed();
    // Practical salinity (PSS-78) of a conductivity in mS/cm, temperature in deg C and
    // pressure in dbar.
    static double ComputeSalinity(double conductivity, double temperature, double pressure);

    // Relays: each does nothing while its peer's link object does not exist.
    void RelayNavToReson();
    void SendRockPose();
    void Send3DatDepth();

    // Writes the navigator record into the "Navigation Data" and "DVL Data" fields.
    void UpdateNavDisplay();

    // Timer ticks since the last command cycle; the 21st tick (value 20 taken) runs the
    // command cycle and restarts the count. Process-wide, as the timer it counts.
    static int s_tickCount;

    // Control members.
    CClrButton m_btnKearfott;
    CClrButton m_btnParosci;
    CClrButton m_btnWinfrog;
    CClrButton m_btnReson;
    CClrButton m_btnRock;
    CClrButton m_btn3DatDepth;
    CCheckBox m_chkGpsAid;
    CCheckBox m_chkLatLonValid;
    std::unique_ptr<CListView> m_pListNav;
    std::unique_ptr<CListView> m_pListDepth;
    std::unique_ptr<CListView> m_pListWinfrog;
    // Rows each list keeps: the newest, the oldest dropped first. A multi-day dive adds
    // about two lines a second, which would otherwise grow the window without bound.
    static constexpr int kListMaxRows = 10000;

    // Console state. Flags hold 0 or 1; an open flag, once set, stays set.
    int m_bKearfottOpen = 0;
    int m_bDepthOpen = 0;
    int m_bWinfrogOpen = 0;
    int m_bCtdOpen = 0;
    float m_ctd[7] = {};  // last CTD record; all 0 before the first
    double m_salinity = 0.0;
    CSerialPort m_kearfottPort;
    CSerialPort m_winfrogPort;
    std::unique_ptr<CKearfottLink> m_pKearfott;  // holds &m_kearfottPort
    std::unique_ptr<CResonClient> m_pReson;      // null: no sonar link
    std::unique_ptr<CNetSocket> m_pRockSock;
    std::unique_ptr<CNetSocket> m_pDepthSock;
    std::unique_ptr<CNetSocket> m_p3DatDepthSock;
    std::unique_ptr<CNetSocket> m_pCtdSock;
    int m_bWinfrogFixValid = 0;  // one-shot: cleared by each command cycle
    double m_winfrogLat = 0.0;   // degrees, north positive
    double m_winfrogLon = 0.0;   // degrees, east positive
    char m_winfrogLine[256] = {};
    int m_bDepthValid = 0;     // one-shot
    double m_depth = 0.0;      // metres
    int m_bSalinityValid = 0;  // one-shot: set by a CTD record, cleared by each command cycle
    double m_salinityForNav = 0.0;
    int m_bGpsAidEnable = 0;
    int m_bDopAidEnable = 0;
    int m_bDopPingEnable = 0;
    int m_bResetOrigin = 1;  // the next navigation fix becomes the pose origin

    // The Track window (dlgtrack.cpp): the track from the pose origin and the depths of
    // the last half hour. "Track..." opens it; every navigation message notes its fix
    // (m_track.NoteFix, before the pose line) and every command cycle records a point.
    void OnBnClickedTrack();
    // Writes the Track window to a PNG file, shown or not; true when written.
    bool SaveTrackScreenshot(const std::string& path);
    CTrackView m_track;

    // What an input link has begun and not completed, kept between wake-ups.
    CDepthFeed m_depthFeed;
    CDepthCheckReport m_depthCheck;  // implausible depths: not valid, not relayed, said
    CCtdFeed m_ctdFeed;
    CRefusalReport m_ctdRefusals{"CTD record", "not relayed or used for salinity"};
    CWinfrogFeed m_winfrogFeed;
    CRefusalReport m_winfrogRefusals{"position sentence", "not a fix"};

    // How each link is doing: its button's colour and tool tip, and the status file.
    CLinkHealth m_kearfottHealth{"frames", true};
    CLinkHealth m_depthHealth{"lines", true};
    CLinkHealth m_ctdHealth{"records", true};
    CLinkHealth m_winfrogHealth{"sentences", true};
    CLinkHealth m_resonHealth{"datagrams", false};
    CLinkHealth m_rockHealth{"pose lines", false};
    CLinkHealth m_3DatDepthHealth{"messages", false};

protected:
    bool OnInitDialog() override;
    void OnCommand(int id) override;
    // The OK button, and Enter, which presses the default button.
    void OnOK() override;

    // The operator's window (dlgending.cpp, dlgopinputview.cpp, dlgaddress.cpp).
    // Cancel, Escape and the close box. Like OK, they ask first while a link is open.
    void OnCancel() override;

private:
    enum class EEnd { Ok, Cancel };
    // Ends as OK (OnBnClickedOk) or Cancel does; while a link is open and the run is not
    // unattended, only once the operator answers Yes.
    void EndAfterAsking(EEnd how);
    void End(EEnd how);
    bool AnyLinkOpen() const;
    // Disables the check boxes the console never reads; ticks the two always sent.
    void SetUpOpInputGroup();
    // Shows in the group's six fields what the navigator link's last message carried.
    void UpdateOpInputView();
    // The text of address field `addressId` in `address`; false when it is not a complete
    // dotted IPv4 address, after saying so in the tool tip of button `buttonId`, as the
    // last error of `health`, and on standard error, naming the button by `caption`.
    bool TakeAddress(int addressId, int buttonId, const char* caption, CLinkHealth& health,
                     std::string& address);

    void RunCommandCycle();
    // The command cycle's point of the Track window (dlgtrack.cpp).
    void RecordTrack();
    // Prints the tick and wake-up statistics, once, to standard error (standard output
    // carries only the diagnostic lines); nothing when they were not asked for.
    void ReportTickStats();
    // A wake-up of a link's readiness watch: serves the link once with `poll`, timed into
    // the wake-up statistics.
    void Wake(int (CtarvelDlg::*poll)());
    // A readiness watch's function that wakes `poll`.
    std::function<void()> Waker(int (CtarvelDlg::*poll)());
    CLinkHealth::Clock::time_point Now() const { return m_pfnNow(); }

    // Link health (dlghealth.cpp). From the timer: connect bounds, reconnects, reopens
    // and the sonar client's open retries; then the colours, the greyed display.
    void TendLinks(CLinkHealth::Clock::time_point now);
    struct ButtonColour {
        CClrButton* pButton;
        COLORREF back;
    };
    // Each of the six buttons with the colour its links' states give it at `now`.
    std::array<ButtonColour, 6> LinkColours(CLinkHealth::Clock::time_point now);
    // The six buttons' colours from their links' states; a colour is set only when it
    // changes. True when one changed.
    bool ShowLinkColours(CLinkHealth::Clock::time_point now);
    // True while the next tick has work for the links: a link it heals (a connect to
    // bound, a reconnect or reopen to try), the sonar client's opens, a colour or the
    // greyed display that no longer shows `now`.
    bool LinksWantTicks(CLinkHealth::Clock::time_point now);
    // The earliest instant after which an open input turns silent if nothing arrives.
    CLinkHealth::Clock::time_point NextSilence() const;
    // The six buttons' tool tips: each link's figures and last error.
    void ShowLinkToolTips(CLinkHealth::Clock::time_point now);
    // The navigation and DVL fields greyed while the navigator is not live.
    bool DisplayFrozen(CLinkHealth::Clock::time_point now) const;
    void ShowDisplayFrozen(CLinkHealth::Clock::time_point now);
    // Rewrites the status file, when one is set and the console has not ended; bEnded: the
    // last write, which says the console has ended and every link is closed.
    void WriteStatusFile(CLinkHealth::Clock::time_point now, bool bEnded = false);
    // The status file's last write, once, whichever way the console ends (OK and the
    // termination signals, Cancel, the close box, a written screenshot).
    void WriteEndedStatusFile();
    // The sonar client's sends since the last look: counted, or the link failed.
    void NoteSonarSends(CLinkHealth::Clock::time_point now);
    // A press changed a link: its colour and tool tip show it at once.
    void ShowPressOutcome();
    // Bytes or an end on the lidar connection, which the unit never writes to: an end or
    // an error means the unit has gone.
    int PollLidarLink();
    // The leading decimal number of a port list's editable field (blanks skipped); 0 when
    // the text does not start with one or the number does not fit in an int.
    int PortListNumber(int id);
    // Opens `link` on what port list `listId` shows: the device named by path when the
    // list shows `device` (empty: none), else the port of its number.
    bool OpenSerialFromList(CSerialLink& link, int listId, const std::string& device,
                            CLinkHealth::Clock::time_point now);

    // The timer that ticks the console, and its period.
    static constexpr int kPollTimer = 1;
    static constexpr int kPollPeriodMs = 25;

    ConsoleSettings m_settings;
    ExitFn m_pfnExit;
    NowFn m_pfnNow;
    std::unique_ptr<CTickStats> m_pTickStats;  // null: ticks are not timed
    std::unique_ptr<CTickStats> m_pWakeStats;  // wake-ups of the watches; null as above
    long long m_ticksPassedOver = 0;

    // The links' opening, serving and healing (seriallink.h, streamlink.h); each owns the
    // readiness watch of its descriptor and drops it before the descriptor closes.
    CSerialLink m_kearfottLink;
    CSerialLink m_winfrogLink;
    CStreamLink m_depthLink;
    CStreamLink m_ctdLink;
    CStreamLink m_lidarLink;
    CLinkHealth::Clock::time_point m_nextResonTry{};
    long long m_resonSent = 0;         // the sonar client's sends counted so far
    bool m_bSonarRefusalSaid = false;  // the run of refused records was said
    // Once-a-second work: tool tips, status file, raw log retry.
    CLinkHealth::Clock::time_point m_nextSecond{};
    bool m_bDisplayFrozen = false;
    std::string m_statusFileProblem;  // said once; empty while the file is written
    bool m_bStatusEnded = false;      // the last write is done: none follows
};
