// The Reson 7k datagram: one record per UDP datagram, laid out as
//   network frame (36 bytes) | record header (64 bytes) | payload (P bytes) | checksum (4)
// All fields little-endian. The record header's flags say "no checksum", so the checksum
// field is always 0. Each record type has a fixed payload length P; the datagram is
// P + 104 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "relays/utcclock.h"

// Record types the sonar host is sent.
enum ResonRecordType {
    kResonPosition = 1003,
    kResonAltitude = 1006,
    kResonDepth = 1008,
    kResonRollPitchHeave = 1012,
    kResonHeading = 1013,
};

struct ResonRecordInfo {
    int type;
    int payloadBytes;
};
inline constexpr ResonRecordInfo kResonRecords[] = {
    {kResonPosition, 37},       {kResonAltitude, 4}, {kResonDepth, 8},
    {kResonRollPitchHeave, 12}, {kResonHeading, 4},
};

// Payload length of a record type; -1 for a type not in kResonRecords.
constexpr int ResonPayloadLength(int recordType) {
    for (const ResonRecordInfo& info : kResonRecords) {
        if (info.type == recordType)
            return info.payloadBytes;
    }
    return -1;
}

// Byte offsets within the datagram. Fields not named here are zero.
enum ResonOffset : size_t {
    // network frame
    kNfVersion = 0,       // u16, 5
    kNfRecordOffset = 2,  // u16, offset of the record header: 36
    kNfTotalPackets = 4,  // u32, 1
    kNfTotalRecords = 8,  // u16, 1
    kNfPacketSize = 12,   // u32, whole datagram
    kNfTotalSize = 16,    // u32, record header + payload + checksum
    kNfBytes = 36,
    // record header
    kDrfVersion = 36,        // u16, 5
    kDrfSyncOffset = 38,     // u16, from the sync pattern to the payload: 60
    kDrfSync = 40,           // u32, 0x0000FFFF
    kDrfSize = 44,           // u32, record header + payload + checksum
    kDrfYear = 56,           // u16
    kDrfDay = 58,            // u16, 1 to 366
    kDrfSeconds = 60,        // f32, seconds within the minute with milliseconds
    kDrfHour = 64,           // u8
    kDrfMinute = 65,         // u8
    kDrfRecordVersion = 66,  // u16, 5
    kDrfRecordType = 68,     // u32
    kDrfDeviceId = 72,       // u32, 7125
    kDrfReservedOnes = 88,   // u32, all ones
    kDrfPayload = 100,
    // everything that is not payload: both headers and the checksum
    kResonOverhead = 104,
};

// Length of a record type's whole datagram (payload and overhead); -1 for a type not in
// kResonRecords.
constexpr int ResonDatagramLength(int recordType) {
    const int payloadBytes = ResonPayloadLength(recordType);
    return payloadBytes < 0 ? -1 : payloadBytes + static_cast<int>(kResonOverhead);
}

inline constexpr uint16_t kResonProtocolVersion = 5;
inline constexpr uint32_t kResonSyncPattern = 0x0000FFFF;
inline constexpr uint32_t kResonDeviceId = 7125;
// The longest datagram of any record type.
constexpr size_t ResonMaxDatagram() {
    int longest = 0;
    for (const ResonRecordInfo& info : kResonRecords) {
        if (info.payloadBytes > longest)
            longest = info.payloadBytes;
    }
    return longest + kResonOverhead;
}
inline constexpr size_t kResonMaxDatagram = ResonMaxDatagram();

// Writes the datagram of `recordType` carrying the P bytes at `payload` and the time
// fields of `time` into `out`. Returns the datagram length (P + 104), or -1, writing
// nothing, for an unknown record type, a null payload or an `out` shorter than P + 104.
int BuildResonDatagram(uint8_t* out, size_t size, int recordType, const void* payload,
                       const UtcTime& time);
