/*
 * Writes each payload's fields in wire order into a zero-filled array sized from kResonRecords and
 * returns it by value, so the caller owns the bytes until they are framed.
 */
#include "relays/resonpayloads.h"

#include "comm/lebytes.h"

ResonPayload<kResonPosition> PositionPayload(double latRad, double lonRad) {
    ResonPayload<kResonPosition> p{};
    // The writes add up to 4 + 4 + 3 * 8 + 5 = 37 bytes, the length kResonRecords gives this type;
    // a change on one side needs the same on the other.
    CLeWriter(p.data(), p.size())
        .U32(0)  // datum: WGS-84
        .F32(0.0f)
        .F64(latRad)
        .F64(lonRad)
        .F64(0.0)
        .U8(0)  // position type: latitude and longitude
        .U8(0)
        .U8(0)
        .U8(0)
        .U8(0);
    return p;
}

ResonPayload<kResonAltitude> AltitudePayload(float height) {
    ResonPayload<kResonAltitude> p{};
    PutLeF32(p.data(), height);
    return p;
}

ResonPayload<kResonDepth> DepthPayload(double depth) {
    ResonPayload<kResonDepth> p{};
    CLeWriter(p.data(), p.size())
        .U8(0)  // depth of the sensor
        .U8(0)  // raw, as measured
        .U16(0)
        .F32(static_cast<float>(depth));
    return p;
}

ResonPayload<kResonRollPitchHeave> RollPitchHeavePayload(float roll, float pitch) {
    ResonPayload<kResonRollPitchHeave> p{};
    CLeWriter(p.data(), p.size()).F32(roll).F32(pitch).F32(0.0f);
    return p;
}

ResonPayload<kResonHeading> HeadingPayload(float heading) {
    ResonPayload<kResonHeading> p{};
    PutLeF32(p.data(), heading);
    return p;
}
