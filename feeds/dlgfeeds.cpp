// The dialog's feeds: thin calls into the feed readers, storing into the console state.
// Window thread only, inside the poll cycle, which calls each only while its link is open.
#include "console/tarveldlg.h"
#include "feeds/ctdfeed.h"
#include "feeds/depthfeed.h"
#include "feeds/salinity.h"
#include "feeds/winfrogfeed.h"

int CtarvelDlg::PollDepthFeed() {
    return ReadDepthFeed(*m_pDepthSock, m_depth, m_bDepthValid);
}

int CtarvelDlg::PollCtdFeed() {
    return ReadCtdFeed(*m_pCtdSock, m_ctd, m_salinity);
}

int CtarvelDlg::PollWinfrogFeed() {
    return ReadWinfrogFeed(m_winfrogPort, m_winfrogLine, m_chkLatLonValid.IsChecked(), m_winfrogLat,
                           m_winfrogLon, m_bWinfrogFixValid);
}

double CtarvelDlg::ComputeSalinity(double conductivity, double temperature, double pressure) {
    return ::ComputeSalinity(conductivity, temperature, pressure);
}
