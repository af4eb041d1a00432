// What the console hands the sonar host: the navigator's state after each navigation
// message, and each fresh pressure depth. Dialog thread only.
#pragma once

#include "nav/navdata.h"
#include "relays/resonclient.h"

// Sends position (1003), altitude (1006, only while the navigator flags a valid DVL),
// roll-pitch-heave (1012) and heading (1013), in that order, from `nav` as it stands:
// one batch, framed with one reading of the clock.
void RelayNavRecords(CResonClient& client, const NavData& nav);

// Sends the depth record (1008) for a pressure depth in metres.
void SendResonDepth(CResonClient& client, double depth);
