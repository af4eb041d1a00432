// The DVL message (ID 21): its 49-byte little-endian payload, kept unscaled.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nav/navdata.h"

constexpr uint8_t kDvlMsgId = 21;
constexpr size_t kDvlPayloadSize = 49;

// Offsets of the payload fields; the one description of the layout. The unnamed fields
// are kept in DvlData under their offsets but nothing reads them.
enum EDvlPayloadOffset : size_t {
    kDvlOffCntr = 0,  // unsigned 16, kept last in DvlData
    kDvlOffUnnamed2 = 2,
    kDvlOffUnnamed3 = 3,
    kDvlOffUnnamed4 = 4,  // 16 bits
    kDvlOffUnnamed6 = 6,
    kDvlOffXvel = 7,   // signed 16, mm/s
    kDvlOffYvel = 9,   // signed 16, mm/s
    kDvlOffZvel = 11,  // signed 16, mm/s
    kDvlOffEvel = 13,  // signed 16, error velocity, mm/s
    kDvlOffBm1 = 15,   // unsigned 16, beam ranges
    kDvlOffBm2 = 17,
    kDvlOffBm3 = 19,
    kDvlOffBm4 = 21,
    kDvlOffBottomStatus = 23,  // unsigned 8
    kDvlOffUnnamed24 = 24,     // six 16-bit fields, 24 to 35
    kDvlOffUnnamed26 = 26,
    kDvlOffUnnamed28 = 28,
    kDvlOffUnnamed30 = 30,
    kDvlOffUnnamed32 = 32,
    kDvlOffUnnamed34 = 34,
    kDvlOffUnnamed36 = 36,
    kDvlOffTopHr = 37,  // time of ping: hours, minutes, seconds, hundredths (8 bits each)
    kDvlOffTopMin = 38,
    kDvlOffTopSec = 39,
    kDvlOffTopHsec = 40,
    kDvlOffDopplerBit = 41,  // unsigned 16
    kDvlOffUnnamed43 = 43,
    kDvlOffDopplerTemp = 45,  // signed 16, hundredths of a degree
    kDvlOffUnnamed47 = 47,
};

// Copies the fields of the first `len` bytes of `payload` into `dvl` as they are. A
// payload shorter than the layout is taken as if the missing bytes were 0; bytes past
// the layout are ignored. Every field is overwritten.
void DecodeDvlPayload(const uint8_t* payload, size_t len, DvlData& dvl);
// Lays `dvl` into `out` (kDvlPayloadSize bytes); returns kDvlPayloadSize.
size_t EncodeDvlPayload(const DvlData& dvl, uint8_t* out);
