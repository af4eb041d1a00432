// The dialog's navigator link, served on each wake-up of its readiness watch: every
// frame is logged, decoded and, when it is a navigation message, relayed the moment its
// last byte is read. Window thread only.
#include "console/tarveldlg.h"
#include "nav/navpayload.h"

int CtarvelDlg::PollKearfottLink() {
    const long long checksumErrors = m_pKearfott->ChecksumErrors();
    int frames = 0;
    int navMessages = 0;
    const int got = m_pKearfott->Poll([this, &frames, &navMessages](const KearfottMsg& msg) {
        ++frames;
        if (msg.id != kNavMsgId)
            return;
        ++navMessages;
        RelayNavToReson();
        // Before the pose line: a fix that takes the origin takes it for both.
        m_track.NoteFix(m_pKearfott->m_nav, m_bResetOrigin);
        SendRockPose();
    });
    const auto now = Now();
    m_kearfottHealth.ChecksumErrors(m_pKearfott->ChecksumErrors() - checksumErrors);
    if (frames > 0)
        m_kearfottHealth.Delivered(now, frames);
    if (navMessages > 0)
        NoteSonarSends(now);
    // The link keeps its raw log and its record: when the device comes back the same
    // link resumes logging and relaying.
    if (got < 0)
        m_kearfottLink.Lost(now, "the device has gone");
    return navMessages;
}
