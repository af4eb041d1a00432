// One navigator message and its frame on the wire.
//
// Frame: 0xAA, ID, byte count N (0 to 255), N payload bytes, checksum; N + 4 bytes.
// There is no escaping: a payload byte may equal 0xAA. The checksum is the XOR, from 0,
// of the ID, N and the N payload bytes.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint8_t kKearfottSync = 0xAA;
constexpr size_t kKearfottMaxFrame = 255 + 4;
constexpr size_t kKearfottMinFrame = 0 + 4;

struct KearfottMsg {
    uint8_t id;
    uint8_t byteCnt;
    uint8_t data[255];  // only the first byteCnt bytes belong to the message
    uint8_t checksum;   // kept after the whole payload area, not right behind the payload
};
static_assert(sizeof(KearfottMsg) == 258);

// XOR of id, byteCnt and the first byteCnt payload bytes.
uint8_t KearfottChecksum(const KearfottMsg& msg);
// Writes the frame of msg (sync, id, count, payload, msg.checksum as stored) into `out`,
// which holds at least kKearfottMaxFrame bytes; returns its length, byteCnt + 4.
size_t BuildKearfottFrame(const KearfottMsg& msg, uint8_t* out);
// The inverse: reads the message of the frame at `frame` (its header's count N says how
// long it is; N + 4 bytes must be there) into msg, checksum as it came, not checked;
// returns the frame's length.
size_t ReadKearfottFrame(const uint8_t* frame, KearfottMsg& msg);
