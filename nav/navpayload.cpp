/*
 * Converts the navigation message between wire bytes, raw counts and SI values. Decoding runs in
 * two steps: DecodeNavCounts reads each little-endian field into a RawNav, and ScaleNav turns
 * those counts into a NavData. EncodeNavPayload goes the other way, from counts to bytes, with the
 * same offsets, so a RawNav survives a round trip unchanged. No function keeps state between
 * calls.
 */
#include "nav/navpayload.h"

#include <cstring>

#include "comm/lebytes.h"
#include "nav/angles.h"

void DecodeNavPayload(const uint8_t* payload, size_t len, RawNav& raw, NavData& nav) {
    DecodeNavCounts(payload, len, raw);
    nav = ScaleNav(raw);
}

void DecodeNavCounts(const uint8_t* payload, size_t len, RawNav& raw) {
    // A short payload is read as if padded with zeros; a whole one where it lies.
    uint8_t padded[kNavPayloadSize] = {};
    const uint8_t* p = payload;
    // Only a length below 46 is copied, so the copy fits the buffer; of a longer payload the reads
    // below touch just the first 46 bytes.
    if (len < kNavPayloadSize) {
        std::memcpy(padded, payload, len);
        p = padded;
    }

    raw.cntr = GetLe16(p + kNavOffCntr);
    raw.mode = p[kNavOffMode];
    raw.monitor = p[kNavOffMonitor];
    // The cast takes the 32 bits as two's complement: 0xFFFFFFFF becomes -1.
    raw.lat = static_cast<int32_t>(GetLe32(p + kNavOffLat));
    raw.lon = static_cast<int32_t>(GetLe32(p + kNavOffLon));
    raw.depth = static_cast<int32_t>(GetLe32(p + kNavOffDepth));
    raw.height = GetLe16(p + kNavOffHeight);
    raw.roll = static_cast<int16_t>(GetLe16(p + kNavOffRoll));
    raw.pitch = static_cast<int16_t>(GetLe16(p + kNavOffPitch));
    // Heading stays unsigned, so 40000 counts give 220 degrees and not a negative angle.
    raw.hdg = GetLe16(p + kNavOffHdg);
    raw.VN = static_cast<int16_t>(GetLe16(p + kNavOffVN));
    raw.VE = static_cast<int16_t>(GetLe16(p + kNavOffVE));
    raw.VDOWN = static_cast<int16_t>(GetLe16(p + kNavOffVDOWN));
    raw.ax = static_cast<int16_t>(GetLe16(p + kNavOffAx));
    raw.ay = static_cast<int16_t>(GetLe16(p + kNavOffAy));
    raw.az = static_cast<int16_t>(GetLe16(p + kNavOffAz));
    raw.pr = static_cast<int16_t>(GetLe16(p + kNavOffPr));
    raw.qr = static_cast<int16_t>(GetLe16(p + kNavOffQr));
    raw.rr = static_cast<int16_t>(GetLe16(p + kNavOffRr));
    raw.time = GetLe32(p + kNavOffTime);
}

NavData ScaleNav(const RawNav& raw) {
    NavData nav;
    nav.cntr = raw.cntr;
    nav.mode = raw.mode;
    nav.monitor = raw.monitor;
    // Kept in double, since a float's 24-bit significand cannot hold each 32-bit count. A count of
    // 1073741824 is 90 degrees, stored as about 1.5708 radians.
    nav.lat = DegToRad(raw.lat * kNavLatLonScale);
    nav.lon = DegToRad(raw.lon * kNavLatLonScale);
    nav.depth = static_cast<float>(raw.depth / 100.0);
    nav.height = static_cast<float>(raw.height / 100.0);
    nav.roll = static_cast<float>(DegToRad(raw.roll * kNavAngleScale));
    nav.pitch = static_cast<float>(DegToRad(raw.pitch * kNavAngleScale));
    nav.hdg = static_cast<float>(DegToRad(raw.hdg * kNavAngleScale));
    nav.VN = static_cast<float>(raw.VN / 1024.0);
    nav.VE = static_cast<float>(raw.VE / 1024.0);
    nav.VDOWN = static_cast<float>(raw.VDOWN / 1024.0);
    nav.ax = static_cast<float>(raw.ax / 1024.0);
    nav.ay = static_cast<float>(raw.ay / 1024.0);
    nav.az = static_cast<float>(raw.az / 1024.0);
    // The navigator's y and z rate axes point the other way; the count is negated as an
    // integer, so -32768 becomes +32768, not a wrapped 16-bit value.
    nav.pr = static_cast<float>(raw.pr / 8192.0);
    nav.qr = static_cast<float>(-static_cast<int>(raw.qr) / 8192.0);
    nav.rr = static_cast<float>(-static_cast<int>(raw.rr) / 8192.0);
    // Above 1024 s a float can no longer hold each 1/16384 s step; near the top of the range,
    // 262144 s, its steps are 1/64 s.
    nav.time = static_cast<float>(raw.time / 16384.0);
    return nav;
}

// Takes counts, not SI values: the sign change of qr and rr belongs to ScaleNav, so they go out
// here as they stand.
size_t EncodeNavPayload(const RawNav& raw, uint8_t* out) {
    PutLe16(out + kNavOffCntr, raw.cntr);
    out[kNavOffMode] = raw.mode;
    out[kNavOffMonitor] = raw.monitor;
    PutLe32(out + kNavOffLat, static_cast<uint32_t>(raw.lat));
    PutLe32(out + kNavOffLon, static_cast<uint32_t>(raw.lon));
    PutLe32(out + kNavOffDepth, static_cast<uint32_t>(raw.depth));
    PutLe16(out + kNavOffHeight, raw.height);
    PutLe16(out + kNavOffRoll, static_cast<uint16_t>(raw.roll));
    PutLe16(out + kNavOffPitch, static_cast<uint16_t>(raw.pitch));
    PutLe16(out + kNavOffHdg, raw.hdg);
    PutLe16(out + kNavOffVN, static_cast<uint16_t>(raw.VN));
    PutLe16(out + kNavOffVE, static_cast<uint16_t>(raw.VE));
    PutLe16(out + kNavOffVDOWN, static_cast<uint16_t>(raw.VDOWN));
    PutLe16(out + kNavOffAx, static_cast<uint16_t>(raw.ax));
    PutLe16(out + kNavOffAy, static_cast<uint16_t>(raw.ay));
    PutLe16(out + kNavOffAz, static_cast<uint16_t>(raw.az));
    PutLe16(out + kNavOffPr, static_cast<uint16_t>(raw.pr));
    PutLe16(out + kNavOffQr, static_cast<uint16_t>(raw.qr));
    PutLe16(out + kNavOffRr, static_cast<uint16_t>(raw.rr));
    PutLe32(out + kNavOffTime, raw.time);
    // The last field starts at 42 and takes 4 bytes, which makes 46.
    return kNavPayloadSize;
}
