// CTrackView: the console's Track window and what it shows: the vehicle's track in
// metres from the pose origin (the numbers of the pose lines) and the depths of the last
// half hour: the navigator's with each fix, the pressure depth with each new depth line,
// at most one of each per command cycle. Both plots break their lines where nothing came
// for longer than the link's silence limit.
//
// Memory is bounded however long the dive (CTrackRing, CDepthRing), and the plots are
// built and handed to the window only while it is on screen, at most once per command
// cycle. Window thread only; no lock.
#pragma once

#include <cmath>
#include <memory>
#include <string>

#include "console/depthring.h"
#include "console/trackplot.h"
#include "console/trackring.h"
#include "nav/navdata.h"
#include "platform/trackwindow.h"
#include "relays/posefeed.h"

class CDialog;

class CTrackView {
public:
    // `limits`: the silence limits after which the plots break their lines.
    explicit CTrackView(const GapLimits& limits = GapLimitsOf(CoreSettings{}));
    ~CTrackView();

    // Each navigation message with its position from the pose origin (the pose line's
    // numbers); `bNewOrigin` when this fix became the origin. Keeps the position and the
    // navigator's depth for the next command cycle. A new origin keeps the track: it is
    // drawn from then on about the new origin.
    void NoteFix(const NavData& nav, const PoseOffset& offset, bool bNewOrigin);
    // One command cycle at `utc` (seconds since 1970-01-01 00:00 UTC): the last fix noted
    // since the previous cycle joins the track, after a break when the track's last point
    // is a gap before it; a depth sample joins the depth ring with
    // that fix's depth (none without a fix) and `pressureDepth` (none unless a new depth
    // line came since the previous cycle, bNewDepth); the window, if on screen, gets the
    // new plots. A depth feed that stopped adds no depth, so the plot never shows a
    // vehicle holding a depth nobody measured.
    void RecordCycle(double utc, bool bNewDepth, double pressureDepth);

    // Builds the window over `owner` once (owner must have been created), gives it the
    // plots as of `utc` and shows it.
    void Open(CDialog& owner, double utc);
    // Writes the window, built over `owner` if it is not yet, with the plots as of `utc`,
    // to a PNG file, shown or not; true when written.
    bool SaveScreenshot(CDialog& owner, const std::string& path, double utc);

    const CTrackRing& Track() const { return m_track; }
    const CDepthRing& Depths() const { return m_depths; }
    // The plots as the window would show them, the depth plot's at `utc`.
    TrackPlan Plan() const { return BuildTrackPlan(m_track, m_origin); }
    DepthPlot DepthPlotAt(double utc) const { return BuildDepthPlot(m_depths, utc, m_limits); }
    // Null until the window is first opened.
    CTrackWindow* Window() const { return m_pWindow.get(); }

private:
    void Build(CDialog& owner);
    void Refresh(double utc);

    GapLimits m_limits;
    // The track is kept in metres from the first origin (its UTM position m_firstOrigin);
    // m_origin is the pose origin now, in those metres. Each new origin is found from
    // its fix's UTM position, as the pose feed finds it.
    CTrackRing m_track;
    bool m_bAnyOrigin = false;
    UtmPosition m_firstOrigin{};
    TrackPoint m_origin{};
    double m_lastTrackUtc = NAN;  // when the track's newest point was recorded
    CDepthRing m_depths;
    bool m_bFixPending = false;  // a fix was noted since the last command cycle
    TrackPoint m_fix{};
    float m_fixDepth = 0.0f;  // metres, the navigator's
    std::unique_ptr<CTrackWindow> m_pWindow;
};
