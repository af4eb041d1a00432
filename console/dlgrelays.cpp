// The dialog's relays: thin calls into the senders, each skipped while its peer's link
// object does not exist. Window thread only, inside the poll cycle.
#include "console/tarveldlg.h"
#include "relays/datdepthmsg.h"
#include "relays/posefeed.h"
#include "relays/resonrelay.h"

void CtarvelDlg::RelayNavToReson() {
    if (!m_pReson || !m_pKearfott)
        return;
    RelayNavRecords(*m_pReson, m_pKearfott->m_nav);
}

void CtarvelDlg::SendRockPose() {
    if (!m_pRockSock || !m_pKearfott)
        return;
    SendPoseLine(*m_pRockSock, m_pKearfott->m_nav, m_depth, m_bResetOrigin);
}

// The CTD values are the last record's, fresh or not; before the first record they are 0.
void CtarvelDlg::Send3DatDepth() {
    if (!m_p3DatDepthSock)
        return;
    Send3DatDepthMsg(*m_p3DatDepthSock, m_ctd[0], m_salinity, m_depth);
}
