/*
 * Turns navigator state and depths into payloads and hands them to the client, ignoring its
 * result, so a refused record goes unreported here.
 */
#include "relays/resonrelay.h"

#include "relays/resonpayloads.h"

void RelayNavRecords(CResonClient& client, const NavData& nav) {
    const auto position = PositionPayload(nav.lat, nav.lon);
    const auto altitude = AltitudePayload(nav.height);
    const auto rollPitchHeave = RollPitchHeavePayload(nav.roll, nav.pitch);
    const auto heading = HeadingPayload(nav.hdg);
    // These entries only point into the payload arrays above, which must outlive the SendRecords
    // call. With altitude the four slots are exactly full.
    CResonClient::SRecord records[CResonClient::kMaxRecordsAtOnce];
    int count = 0;
    records[count++] = {kResonPosition, position.data()};
    if (nav.monitor & kMonitorValidDvl)
        records[count++] = {kResonAltitude, altitude.data()};
    records[count++] = {kResonRollPitchHeave, rollPitchHeave.data()};
    records[count++] = {kResonHeading, heading.data()};
    client.SendRecords(records, count);
}

void SendResonDepth(CResonClient& client, double depth) {
    client.SendRecord(kResonDepth, DepthPayload(depth).data());
}
