/*
 * Frames one payload as a complete datagram: it checks the arguments, zeroes the output, fills in
 * both headers at their fixed offsets and copies the payload in behind them.
 */
#include "relays/resonrecord.h"

#include <cstring>

#include "comm/lebytes.h"

static_assert(kDrfPayload == kNfBytes + 64);
static_assert(kResonOverhead == kDrfPayload + 4);

int BuildResonDatagram(uint8_t* out, size_t size, int recordType, const void* payload,
                       const UtcTime& time) {
    const int datagramBytes = ResonDatagramLength(recordType);
    if (datagramBytes < 0 || payload == nullptr)
        return -1;
    const size_t length = static_cast<size_t>(datagramBytes);
    if (size < length)
        return -1;
    // Both size fields leave out the network frame: a position record is 37 + 104 = 141 bytes in
    // all, so this is 105.
    const uint32_t recordFrameBytes = static_cast<uint32_t>(length - kNfBytes);

    // Comes after the checks, so a refused call leaves `out` untouched, and before the writes, so
    // the unnamed header fields and the checksum stay 0.
    std::memset(out, 0, length);
    PutLe16(out + kNfVersion, kResonProtocolVersion);
    PutLe16(out + kNfRecordOffset, kNfBytes);
    PutLe32(out + kNfTotalPackets, 1);
    PutLe16(out + kNfTotalRecords, 1);
    PutLe32(out + kNfPacketSize, static_cast<uint32_t>(length));
    PutLe32(out + kNfTotalSize, recordFrameBytes);

    PutLe16(out + kDrfVersion, kResonProtocolVersion);
    PutLe16(out + kDrfSyncOffset, kDrfPayload - kDrfSync);
    PutLe32(out + kDrfSync, kResonSyncPattern);
    PutLe32(out + kDrfSize, recordFrameBytes);
    PutLe16(out + kDrfYear, static_cast<uint16_t>(time.year));
    PutLe16(out + kDrfDay, static_cast<uint16_t>(time.dayOfYear));
    PutLeF32(out + kDrfSeconds, static_cast<float>(time.second + time.millisecond / 1000.0));
    out[kDrfHour] = static_cast<uint8_t>(time.hour);
    out[kDrfMinute] = static_cast<uint8_t>(time.minute);
    PutLe16(out + kDrfRecordVersion, kResonProtocolVersion);
    PutLe32(out + kDrfRecordType, static_cast<uint32_t>(recordType));
    PutLe32(out + kDrfDeviceId, kResonDeviceId);
    PutLe32(out + kDrfReservedOnes, 0xFFFFFFFF);

    // Copies exactly P bytes, trusting the caller's payload to be that long; its size is not
    // passed in.
    std::memcpy(out + kDrfPayload, payload, length - kResonOverhead);
    return static_cast<int>(length);
}
