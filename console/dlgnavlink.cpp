// The dialog's navigator link, served on each wake-up of its readiness watch: every
// frame is logged, decoded and, when it is a navigation message, relayed the moment its
// last byte is read. Window thread only.
#include "console/tarveldlg.h"
#include "nav/navpayload.h"

int CtarvelDlg::PollKearfottLink() {
    int navMessages = 0;
    const int got = m_pKearfott->Poll([this, &navMessages](const KearfottMsg& msg) {
        if (msg.id != kNavMsgId)
            return;
        ++navMessages;
        RelayNavToReson();
        // Before the pose line: a fix that takes the origin takes it for both.
        m_track.NoteFix(m_pKearfott->m_nav, m_bResetOrigin);
        SendRockPose();
    });
    if (got < 0)
        m_pKearfottWatch.reset();
    return navMessages;
}
