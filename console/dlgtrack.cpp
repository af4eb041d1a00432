// The dialog's Track window: opened by "Track...", a point recorded at the end of every
// command cycle. The core hands the view each fix with its position from the pose origin.
// Window thread only.
#include <chrono>

#include "console/tarveldlg.h"

namespace {

// Seconds since 1970-01-01 00:00 UTC, from the system's real-time clock.
double UtcNow() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(sinceEpoch).count();
}

}  // namespace

void CtarvelDlg::OnBnClickedTrack() {
    m_track.Open(*this, UtcNow());
}

bool CtarvelDlg::SaveTrackScreenshot(const std::string& path) {
    return m_track.SaveScreenshot(*this, path, UtcNow());
}

void CtarvelDlg::RecordTrack(const CommandCycle& cycle) {
    m_track.RecordCycle(UtcNow(), cycle.bDepthListed, cycle.depth);
}
