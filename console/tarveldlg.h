// CtarvelDlg: the console's main dialog (template 102), a view of the console's core.
//
// The core owns the links and everything they bring; the dialog shows it and hands the
// operator's actions to the core. Its button handlers read the control beside each
// button and call the core's Open; the core tells the dialog what happened through
// ICoreView (a text to list, a fix for the Track window, the command cycle, a link that
// changed). A frame goes from the port through the core to the relays without entering
// the dialog. Everything runs on the window thread; no lock.
#pragma once

#include <array>
#include <chrono>
#include <memory>
#include <string>

#include "console/clrbutton.h"
#include "console/palettes.h"
#include "console/settings.h"
#include "console/trackview.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "suite/consolecore.h"

class CtarvelDlg : public CDialog, private ICoreView {
public:
    // Ends the process; OK calls it with 1 and nothing after it runs.
    using ExitFn = void (*)(int code);

    // Rows each list keeps: the newest, the oldest dropped first. A multi-day dive adds
    // about two lines a second, which would otherwise grow the window without bound.
    static constexpr int kListMaxRows = 10000;
    // The buttons that send to a peer at the address beside them: Reson IP, Rock IP and
    // 3DatDepth.
    static constexpr size_t kPeerButtons = 3;

    // `settings` gives the start-up addresses and port list entries and the start-up
    // ticks of the two check boxes; it is copied. The dialog becomes `core`'s view, which
    // outlives the dialog.
    CtarvelDlg(const ConsoleSettings& settings, CConsoleCore& core);
    ~CtarvelDlg() override;

    // Link buttons.
    void OnBnClickedKearfottPort();
    void OnBnClickedParosciPort();
    void OnBnClickedWinfrogPort();
    void OnBnClickedResonIp();
    void OnBnClickedRockIp();
    void OnBnClicked3DatDepth();
    // Presses once each, in button order, the buttons that serve any of `links`.
    void PressLinkButtons(LinkSet links);

    // OK: ends the dialog, ends the core (which completes the raw log) and ends the
    // process with exit code 1 through the exit function, at once. The OK button and
    // Enter come here through OnOK, which asks first while a link is open.
    void OnBnClickedOk();
    // Replaces the process exit for tests; null restores it.
    void SetExitFunction(ExitFn fn);

    // The Track window: the track from the pose origin and the depths of the last half
    // hour. "Track..." opens it.
    void OnBnClickedTrack();
    // Writes the Track window to a PNG file, shown or not; true when written.
    bool SaveTrackScreenshot(const std::string& path);
    // What the Track window holds, for tests.
    const CTrackView& TrackView() const { return m_track; }

protected:
    bool OnInitDialog() override;
    void OnCommand(int id) override;
    // The OK button, and Enter, which presses the default button.
    void OnOK() override;
    // Cancel, Escape and the close box. Like OK, they ask first while a link is open.
    void OnCancel() override;

private:
    // ICoreView
    void OnNavigatorText(const char* text) override;
    void OnPositionSentence(const char* sentence) override;
    void OnFix(const NavData& nav, const PoseOffset& offset, bool bNewOrigin) override;
    void OnCommandCycle(const CommandCycle& cycle) override;
    void OnLinksChanged() override;
    void OnSecond() override;

    enum class EEnd { Ok, Cancel };
    // Ends as OK (OnBnClickedOk) or Cancel does; while a link is open and the run is not
    // unattended, only once the operator answers Yes.
    void EndAfterAsking(EEnd how);
    void End(EEnd how);
    // Disables the check boxes the console never reads; ticks the two always sent.
    void SetUpOpInputGroup();
    // Shows in the group's six fields what the navigator link's last message carried.
    void UpdateOpInputView(const CommandCycle& cycle);
    // Writes the navigator record into the "Navigation Data" and "DVL Data" fields.
    void UpdateNavDisplay();
    // The command cycle's point of the Track window.
    void RecordTrack(const CommandCycle& cycle);
    // The six buttons' colours from their links' states, and the display greyed while
    // the navigator is not live.
    void ShowLinkColours();
    // The UTC clock, the aiding messages sent and the ages of the last fix and depth.
    void ShowTimes();
    // Each link's state in a word beside its row, the chart output's included.
    void ShowLinkWords();
    // The six buttons' tool tips: each link's figures and last error.
    void ShowLinkToolTips();
    // The navigation and DVL fields marked stale while the navigator's link is made but not
    // live: greyed, in italics, and their age said.
    void ShowDisplayFrozen();
    // The age of the values shown, while they are stale; nothing while they are live.
    void ShowDisplayAge(bool bFrozen);
    // Draws the window in the day or the night palette.
    void ApplyPalette(EPalette palette);
    // The three peers' address fields: their start-up addresses, and Enter in each
    // presses its link's button.
    void SetUpAddressFields();
    // The text of peer `peer`'s address field (an index of the peers' table), for its
    // link. A refused text never stays in the field as if in use: the field shows the
    // address in use again, and the button's tool tip keeps the refusal, the refused text
    // with it, until a press is accepted.
    void PressAddressButton(size_t peer);
    // The peers' tool tip lines about a refused press; "" for none.
    std::string PeerRefusal(int buttonId) const;
    // The leading decimal number of a port list's editable field (blanks skipped); 0 when
    // the text does not start with one or the number does not fit in an int.
    int PortListNumber(int id);
    // `device` when port list `id` shows it (a device named by path is selected), else
    // empty: the list's number names the port.
    std::string PortListDevice(int id, const std::string& device);

    ConsoleSettings m_settings;
    CConsoleCore& m_core;
    ExitFn m_pfnExit;

    CClrButton m_btnKearfott;
    CClrButton m_btnParosci;
    CClrButton m_btnWinfrog;
    CClrButton m_btnReson;
    CClrButton m_btnRock;
    CClrButton m_btn3DatDepth;
    CCheckBox m_chkGpsAid;
    CCheckBox m_chkLatLonValid;
    CCheckBox m_chkNightPalette;
    EPalette m_palette = EPalette::Day;
    CListView m_listNav;
    CListView m_listDepth;
    CListView m_listWinfrog;
    CTrackView m_track;
    // Per peer (the peers' table's order): the address its link was last given, the
    // field's start-up address until then; and what the last press refused, until one is
    // accepted.
    struct PeerAddress {
        std::string inUse;
        std::string refusal;
    };
    std::array<PeerAddress, kPeerButtons> m_peerAddresses;
    bool m_bDisplayFrozen = false;
};
