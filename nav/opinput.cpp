/*
 * Builds the next operational input record from the previous one and the cycle's values, then
 * packs it for the wire. MakeOpInput turns degrees, metres and parts per thousand into integer
 * counts, with range checks before each conversion, and sets the flags that say which values are
 * valid. PackOpInputPayload writes the finished record field by field.
 */
#include "nav/opinput.h"

#include <cmath>
#include <cstdint>

#include "comm/lebytes.h"
#include "nav/navpayload.h"

namespace {

// Bounds of the values that truncate into a signed 32-bit count; outside them (and for
// NaN, which fails every comparison) the conversion would be undefined.
constexpr double kCountAbove = 2147483648.0;   // 2^31
// One below the smallest count, because -2147483648.5 still truncates to -2147483648.
constexpr double kCountBelow = -2147483649.0;  // -2^31 - 1

// Degrees as a count of 180/2^31 degree, truncated toward zero.
int32_t LatLonToCount(double degrees) {
    const double count = degrees / kNavLatLonScale;
    if (count > kCountBelow && count < kCountAbove)
        return static_cast<int32_t>(count);
    // 180 degrees lands here too: its count is 2^31, one past the largest, and goes out as -180,
    // the same meridian.
    return INT32_MIN;
}

// Metres as centimetres, truncated toward zero and clamped to the 32-bit range.
int32_t DepthToCount(double metres) {
    const double count = metres * 100.0;
    if (count > kCountBelow && count < kCountAbove)
        return static_cast<int32_t>(count);
    return count > 0 ? INT32_MAX : INT32_MIN;
}

}  // namespace

bool OpSalinityMeasured(int bSalinityValid, double salinity) {
    return bSalinityValid && salinity >= 30.0 && salinity <= 40.0;
}

OpInput MakeOpInput(const OpInput& prev, int bPosValid, double lat, double lon, int bDepthValid,
                    double depth, int bSalinityValid, double salinity, int bGpsAid, int bDopAid,
                    int bDopPing) {
    // Heading is not set below, so the value in `prev` passes through; flags, depth and track mode
    // start afresh each cycle.
    OpInput out = prev;
    out.validFlags = 0;
    out.depth = 0;
    out.cmdFlags = 0;
    if (bGpsAid)
        out.cmdFlags |= kOpCmdGpsAid;
    if (bDopAid)
        out.cmdFlags |= kOpCmdDopAid;
    if (bDopPing)
        out.cmdFlags |= kOpCmdDopPing;
    out.dvlTrackMode = 0;

    if (bPosValid) {
        out.lat = LatLonToCount(lat);
        out.lon = LatLonToCount(lon);
        out.posQual = kOpPosQualFix;
        out.validFlags |= kOpValidPosition;
    }

    if (bDepthValid && !std::isnan(depth)) {
        out.depth = DepthToCount(depth);
        out.validFlags |= kOpValidDepth;
        // A depth of exactly 10.0 leaves the bit as bDopAid set it.
        if (depth > 10.0)
            out.cmdFlags |= kOpCmdDopAid;
    } else {
        out.validFlags |= kOpDepthNotValid;
    }

    if (OpSalinityMeasured(bSalinityValid, salinity)) {
        // The range check keeps this between 3000 and 4000, which fits 16 bits; 35.5 becomes 3550.
        out.salinity = static_cast<uint16_t>(static_cast<int>(salinity * 100.0));
    } else {
        out.salinity = kOpDefaultSalinity;
    }
    out.validFlags |= kOpValidSalinity;
    return out;
}

size_t PackOpInputPayload(const OpInput& in, uint8_t* out) {
    // The order of the calls is the wire layout: 1+1+4+4+4+2+2+2+1 = 21 bytes.
    CLeWriter w(out, kOpInputPayloadSize);
    w.U8(in.validFlags)
        .U8(in.cmdFlags)
        .I32(in.lat)
        .I32(in.lon)
        .I32(in.depth)
        .U16(in.heading)
        .U16(in.salinity)
        .U16(in.posQual)
        .U8(in.dvlTrackMode);
    return w.Size();
}
