/*
 * Gathers fixes and pressure depths into two rings and hands their plots to the window. NoteFix
 * only holds the latest fix; RecordCycle moves it into the track, adds a depth sample and
 * refreshes a window that is on screen. Build must come before Refresh, which needs the window to
 * exist.
 */
#include "console/trackview.h"

#include <cmath>
#include <limits>

namespace {

// A depth as the ring keeps it; NaN (not drawn) for one beyond a float's range, which a
// garbled pressure line can give.
float RingDepth(double depth) {
    return std::fabs(depth) <= std::numeric_limits<float>::max() ? static_cast<float>(depth) : NAN;
}

}  // namespace

CTrackView::CTrackView(const GapLimits& limits) : m_limits(limits) {}

CTrackView::~CTrackView() = default;

void CTrackView::NoteFix(const NavData& nav, const PoseOffset& offset, bool bNewOrigin) {
    if (bNewOrigin || !m_bAnyOrigin) {
        const UtmPosition at = UtmOfFix(nav);
        const UtmPosition origin{at.northing - offset.north, at.easting - offset.east};
        if (!m_bAnyOrigin) {
            m_firstOrigin = origin;
            m_bAnyOrigin = true;
        }
        // Points are kept relative to the first origin, so the track stays in one frame when the
        // origin moves: with the new origin 100 m further east, an offset of 5 m east is stored as
        // 105.
        m_origin = TrackPoint{origin.easting - m_firstOrigin.easting,
                              origin.northing - m_firstOrigin.northing};
    }
    m_fix = TrackPoint{offset.east + m_origin.east, offset.north + m_origin.north};
    m_fixDepth = nav.depth;
    m_bFixPending = true;
}

void CTrackView::RecordCycle(double utc, bool bNewDepth, double pressureDepth) {
    if (m_bFixPending) {
        // Tested before m_lastTrackUtc moves on, so the time measured is that since the last track
        // point, not since the last cycle.
        m_fix.bBreak = !m_track.IsEmpty() && IsGap(m_lastTrackUtc, utc, m_limits.navS);
        m_track.Add(m_fix);
        m_lastTrackUtc = utc;
    }
    m_depths.Add(DepthSample{utc, m_bFixPending ? m_fixDepth : NAN,
                             bNewDepth ? RingDepth(pressureDepth) : NAN});
    m_bFixPending = false;
    if (m_pWindow && m_pWindow->IsOnScreen())
        Refresh(utc);
}

void CTrackView::Open(CDialog& owner, double utc) {
    Build(owner);
    Refresh(utc);
    m_pWindow->Show();
}

bool CTrackView::SaveScreenshot(CDialog& owner, const std::string& path, double utc) {
    Build(owner);
    Refresh(utc);
    return m_pWindow->SaveScreenshot(path);
}

void CTrackView::Build(CDialog& owner) {
    if (!m_pWindow)
        m_pWindow = std::make_unique<CTrackWindow>(owner);
}

void CTrackView::Refresh(double utc) {
    m_pWindow->SetPlots(Plan(), DepthPlotAt(utc));
}
