/*
 * Checks and unpacks fixed byte layouts and one text format, keeping nothing between calls.
 * DecodeSonarDatagram works from the outside in, through length, network frame, record header and
 * payload constants, and the first stage to fail sets the return code. The length has to come
 * first because the later stages read fixed offsets without bounds checks of their own. A rejected
 * sonar record or pose line may leave its output partly written, so callers use it only after
 * success.
 */
#include "sim/peerdecoders.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "comm/lebytes.h"
#include "relays/resonrecord.h"

// The length test guards the fixed offsets below and leaves `out` untouched when it fails. Values
// stay raw counts; latitude, longitude and depth are signed, the 16-bit fields unsigned.
bool DecodeOpInputPayload(const uint8_t* p, size_t n, OpInput& out) {
    if (n != 21)
        return false;
    out.validFlags = p[0];
    out.cmdFlags = p[1];
    out.lat = static_cast<int32_t>(GetLe32(p + 2));
    out.lon = static_cast<int32_t>(GetLe32(p + 6));
    out.depth = static_cast<int32_t>(GetLe32(p + 10));
    out.heading = GetLe16(p + 14);
    out.salinity = GetLe16(p + 16);
    out.posQual = GetLe16(p + 18);
    out.dvlTrackMode = p[20];
    return true;
}

namespace {

bool AllZero(const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (p[i] != 0)
            return false;
    }
    return true;
}

bool NetworkFrameOk(const uint8_t* d, size_t n) {
    // The record's size without its network frame. It cannot wrap, because the caller has already
    // turned away datagrams shorter than the full overhead.
    const uint32_t drf = static_cast<uint32_t>(n) - kNfBytes;
    return GetLe16(d + kNfVersion) == kResonProtocolVersion &&
           GetLe16(d + kNfRecordOffset) == kNfBytes && GetLe32(d + kNfTotalPackets) == 1 &&
           GetLe16(d + kNfTotalRecords) == 1 && GetLe16(d + 10) == 0 &&
           GetLe32(d + kNfPacketSize) == n && GetLe32(d + kNfTotalSize) == drf &&
           AllZero(d + 20, kNfBytes - 20);
}

bool RecordHeaderOk(const uint8_t* d, size_t n, UtcTime& time) {
    const float seconds = GetLeF32(d + kDrfSeconds);
    // The negated form also rejects NaN, and it bounds the value before it is turned into an
    // integer below.
    if (!(seconds >= 0.0f && seconds < 60.0f))
        return false;
    time.year = GetLe16(d + kDrfYear);
    time.dayOfYear = GetLe16(d + kDrfDay);
    time.hour = d[kDrfHour];
    time.minute = d[kDrfMinute];
    // Rounded as a whole before the split, so a carry reaches the seconds: 12.9996 becomes 13000
    // and reads 13 s 0 ms, not 12 s 1000 ms.
    const int millis = static_cast<int>(std::lround(seconds * 1000.0));
    time.second = millis / 1000;
    time.millisecond = millis % 1000;
    return GetLe16(d + kDrfVersion) == kResonProtocolVersion && GetLe16(d + kDrfSyncOffset) == 60 &&
           GetLe32(d + kDrfSync) == kResonSyncPattern && GetLe32(d + kDrfSize) == n - kNfBytes &&
           AllZero(d + 48, 8) && time.dayOfYear >= 1 && time.dayOfYear <= 366 && time.hour < 24 &&
           time.minute < 60 && GetLe16(d + kDrfRecordVersion) == 5 &&
           GetLe32(d + kDrfDeviceId) == kResonDeviceId && AllZero(d + 76, 12) &&
           GetLe32(d + kDrfReservedOnes) == 0xFFFFFFFFu && AllZero(d + 92, 8);
}

}  // namespace

int DecodeSonarDatagram(const uint8_t* d, size_t n, SonarRecord& out) {
    // Makes sure the record type can be read at all; the exact length is known only once the type
    // is.
    if (n < kResonOverhead)
        return -1;
    const int type = static_cast<int>(GetLe32(d + kDrfRecordType));
    const int p = ResonPayloadLength(type);
    // The match is exact: a type with a 4-byte payload needs 108 bytes, and one more or less is
    // rejected.
    if (p < 0 || n != static_cast<size_t>(p) + kResonOverhead)
        return -1;
    if (!NetworkFrameOk(d, n))
        return -2;
    if (!RecordHeaderOk(d, n, out.time))
        return -3;

    const uint8_t* pl = d + kDrfPayload;
    // The 4 bytes behind the payload are the checksum, which has to be 0. The cases below add
    // their own constants to this flag, and the values are filled in even when it turns false.
    bool bConstantsOk = GetLe32(pl + p) == 0;
    out.type = type;
    switch (type) {
        case kResonPosition:
            // The height at offset 24 is checked to be 0.0 and not passed on, so only latitude and
            // longitude count as values.
            bConstantsOk = bConstantsOk && GetLe32(pl) == 0 && GetLeF32(pl + 4) == 0.0f &&
                           GetLeF64(pl + 24) == 0.0 && AllZero(pl + 32, 5);
            out.values[0] = GetLeF64(pl + 8);
            out.values[1] = GetLeF64(pl + 16);
            out.count = 2;
            break;
        case kResonDepth:
            bConstantsOk = bConstantsOk && AllZero(pl, 4);
            out.values[0] = GetLeF32(pl + 4);
            out.count = 1;
            break;
        case kResonRollPitchHeave:
            bConstantsOk = bConstantsOk && GetLeF32(pl + 8) == 0.0f;
            out.values[0] = GetLeF32(pl);
            out.values[1] = GetLeF32(pl + 4);
            out.count = 2;
            break;
        default:  // altitude, heading: one f32
            out.values[0] = GetLeF32(pl);
            out.count = 1;
            break;
    }
    return bConstantsOk ? 0 : -4;
}

// Walks the text with one pointer that moves past each number and separator, so any stray
// character stops it at the spot: "[1,2" fails for its missing bracket, "[1,2, ..." for the
// missing space after the comma.
bool ParsePoseLine(std::string_view line, double (&values)[kPoseLineValues]) {
    if (line.size() < 2 || line.front() != '[' || line.back() != ']')
        return false;
    // strtod needs a terminating zero, which a string_view does not promise, so the text between
    // the brackets is copied.
    const std::string text(line.substr(1, line.size() - 2));
    const char* p = text.c_str();
    for (int i = 0; i < kPoseLineValues; ++i) {
        if (i > 0) {
            if (p[0] != ',' || p[1] != ' ')
                return false;
            p += 2;
        }
        // strtod would skip white space, which the line never has before a number.
        if (*p == ' ' || *p == '\0')
            return false;
        char* end = nullptr;
        values[i] = std::strtod(p, &end);
        // strtod leaves `end` at the start when it finds no number.
        if (end == p)
            return false;
        p = end;
    }
    // A tenth value or trailing text leaves characters here and fails the line.
    return *p == '\0';
}

// The caller provides at least 27 bytes, as CLidarReader::Next checks; the last f64 starts at 19
// and ends at 27. The values themselves are not range-checked.
bool DecodeLidarMsg(const uint8_t* p, LidarMsg& out) {
    if (p[0] != 0x03 || p[1] != 0x3D || p[2] != 0x01)
        return false;
    out.temperature = GetLeF64(p + 3);
    out.salinity = GetLeF64(p + 11);
    out.depth = GetLeF64(p + 19);
    return true;
}
