// The console's latest sensor values, the one-shot valid flags that say which of them the
// next aiding message carries as fresh, and the command flags. The core's, on the loop's
// thread only; read by the window and the tests.
#pragma once

#include "feeds/ctdrecord.h"

struct ConsoleState {
    // The latest position fix from the position sentences, taken while "Lat/Lon Valid"
    // is ticked; one-shot: cleared by each command cycle.
    int m_bWinfrogFixValid = 0;
    double m_winfrogLat = 0.0;  // degrees, north positive
    double m_winfrogLon = 0.0;  // degrees, east positive
    char m_winfrogLine[256] = {};
    // The latest plausible pressure depth, metres; one-shot.
    int m_bDepthValid = 0;
    double m_depth = 0.0;
    // The last CTD record, all 0 before the first, and the salinity computed from it.
    float m_ctd[kCtdValues] = {};
    double m_salinity = 0.0;
    // Set by a CTD record, cleared by each command cycle.
    int m_bSalinityValid = 0;
    double m_salinityForNav = 0.0;
    // Command flags of the aiding message, taken at each command cycle.
    int m_bGpsAidEnable = 0;
    int m_bDopAidEnable = 0;
    int m_bDopPingEnable = 0;
};
