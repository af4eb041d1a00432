#include "relays/resonrelay.h"

#include "relays/resonpayloads.h"

void RelayNavRecords(CResonClient& client, const NavData& nav) {
    client.SendRecord(kResonPosition, PositionPayload(nav.lat, nav.lon).data());
    if (nav.monitor & kMonitorValidDvl) {
        client.SendRecord(kResonAltitude, AltitudePayload(nav.height).data());
    }
    client.SendRecord(kResonRollPitchHeave, RollPitchHeavePayload(nav.roll, nav.pitch).data());
    client.SendRecord(kResonHeading, HeadingPayload(nav.hdg).data());
}

void SendResonDepth(CResonClient& client, double depth) {
    client.SendRecord(kResonDepth, DepthPayload(depth).data());
}
