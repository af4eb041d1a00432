// CTrackView: the console's Track window and what it shows: the vehicle's track in
// metres from the pose origin (the numbers of the pose lines) and the depths of the last
// half hour, one point per command cycle.
//
// Memory is bounded however long the dive (CTrackRing, CDepthRing), and the plots are
// built and handed to the window only while it is on screen, at most once per command
// cycle. Window thread only; no lock.
#pragma once

#include <memory>
#include <string>

#include "console/depthring.h"
#include "console/trackring.h"
#include "nav/navdata.h"
#include "platform/trackwindow.h"
#include "relays/posefeed.h"

class CDialog;

class CTrackView {
public:
    CTrackView();
    ~CTrackView();

    // Each navigation message with its position from the pose origin (the pose line's
    // numbers); `bNewOrigin` when this fix became the origin, which clears the track.
    // Keeps the position and the navigator's depth for the next command cycle.
    void NoteFix(const NavData& nav, const PoseOffset& offset, bool bNewOrigin);
    // One command cycle at `utc` (seconds since 1970-01-01 00:00 UTC): the last fix noted
    // since the previous cycle joins the track; a depth sample joins the depth ring with
    // that fix's depth (none without a fix) and `pressureDepth` (none unless
    // bPressureOpen); the window, if on screen, gets the new plots.
    void RecordCycle(double utc, bool bPressureOpen, double pressureDepth);

    // Builds the window over `owner` once (owner must have been created), gives it the
    // plots as of `utc` and shows it.
    void Open(CDialog& owner, double utc);
    // Writes the window, built over `owner` if it is not yet, with the plots as of `utc`,
    // to a PNG file, shown or not; true when written.
    bool SaveScreenshot(CDialog& owner, const std::string& path, double utc);

    const CTrackRing& Track() const { return m_track; }
    const CDepthRing& Depths() const { return m_depths; }
    // Null until the window is first opened.
    CTrackWindow* Window() const { return m_pWindow.get(); }

private:
    void Build(CDialog& owner);
    void Refresh(double utc);

    CTrackRing m_track;
    CDepthRing m_depths;
    bool m_bFixPending = false;  // a fix was noted since the last command cycle
    TrackPoint m_fix{};
    float m_fixDepth = 0.0f;  // metres, the navigator's
    std::unique_ptr<CTrackWindow> m_pWindow;
};
