/*
 * Moves the DVL message between its packed bytes and DvlData, one field per line. Both directions
 * take their positions from the EDvlPayloadOffset table, so moving a field there moves it in both,
 * while a new field needs a line in each function. Neither function keeps state or deals with the
 * ID, count or checksum, which belong to the frame around the payload. Received payloads come
 * through CKearfottLink::DecodeDvl, which passes the message's byte count as the length.
 */
#include "nav/dvlpayload.h"

#include <cstring>

#include "comm/lebytes.h"

void DecodeDvlPayload(const uint8_t* payload, size_t len, DvlData& dvl) {
    // The zeroed copy lets the lines below read at fixed offsets without a length check each. A
    // field cut in half keeps its low byte: an 8-byte payload ending in 0xFF gives xvel 0x00FF,
    // which is 255, not -1.
    uint8_t p[kDvlPayloadSize] = {};
    std::memcpy(p, payload, len < kDvlPayloadSize ? len : kDvlPayloadSize);

    dvl.unnamed2 = p[kDvlOffUnnamed2];
    dvl.unnamed3 = p[kDvlOffUnnamed3];
    dvl.unnamed4 = GetLe16(p + kDvlOffUnnamed4);
    dvl.unnamed6 = p[kDvlOffUnnamed6];
    // The cast brings back the sign: 0xFC18 is 64536 unsigned but -1000 as int16_t.
    dvl.xvel = static_cast<int16_t>(GetLe16(p + kDvlOffXvel));
    dvl.yvel = static_cast<int16_t>(GetLe16(p + kDvlOffYvel));
    dvl.zvel = static_cast<int16_t>(GetLe16(p + kDvlOffZvel));
    dvl.evel = static_cast<int16_t>(GetLe16(p + kDvlOffEvel));
    dvl.bm1 = GetLe16(p + kDvlOffBm1);
    dvl.bm2 = GetLe16(p + kDvlOffBm2);
    dvl.bm3 = GetLe16(p + kDvlOffBm3);
    dvl.bm4 = GetLe16(p + kDvlOffBm4);
    dvl.bottomStatus = p[kDvlOffBottomStatus];
    dvl.unnamed24 = GetLe16(p + kDvlOffUnnamed24);
    dvl.unnamed26 = GetLe16(p + kDvlOffUnnamed26);
    dvl.unnamed28 = GetLe16(p + kDvlOffUnnamed28);
    dvl.unnamed30 = GetLe16(p + kDvlOffUnnamed30);
    dvl.unnamed32 = GetLe16(p + kDvlOffUnnamed32);
    dvl.unnamed34 = GetLe16(p + kDvlOffUnnamed34);
    dvl.unnamed36 = p[kDvlOffUnnamed36];
    dvl.topHr = p[kDvlOffTopHr];
    dvl.topMin = p[kDvlOffTopMin];
    dvl.topSec = p[kDvlOffTopSec];
    dvl.topHsec = p[kDvlOffTopHsec];
    dvl.dopplerBit = GetLe16(p + kDvlOffDopplerBit);
    dvl.unnamed43 = GetLe16(p + kDvlOffUnnamed43);
    dvl.dopplerTemp = static_cast<int16_t>(GetLe16(p + kDvlOffDopplerTemp));
    dvl.unnamed47 = GetLe16(p + kDvlOffUnnamed47);
    dvl.cntr = GetLe16(p + kDvlOffCntr);
}

// The offsets leave no gap from 0 to 48, so every byte of the payload is written and the caller
// need not clear `out` first.
size_t EncodeDvlPayload(const DvlData& dvl, uint8_t* out) {
    out[kDvlOffUnnamed2] = dvl.unnamed2;
    out[kDvlOffUnnamed3] = dvl.unnamed3;
    PutLe16(out + kDvlOffUnnamed4, dvl.unnamed4);
    out[kDvlOffUnnamed6] = dvl.unnamed6;
    PutLe16(out + kDvlOffXvel, static_cast<uint16_t>(dvl.xvel));
    PutLe16(out + kDvlOffYvel, static_cast<uint16_t>(dvl.yvel));
    PutLe16(out + kDvlOffZvel, static_cast<uint16_t>(dvl.zvel));
    PutLe16(out + kDvlOffEvel, static_cast<uint16_t>(dvl.evel));
    PutLe16(out + kDvlOffBm1, dvl.bm1);
    PutLe16(out + kDvlOffBm2, dvl.bm2);
    PutLe16(out + kDvlOffBm3, dvl.bm3);
    PutLe16(out + kDvlOffBm4, dvl.bm4);
    out[kDvlOffBottomStatus] = dvl.bottomStatus;
    PutLe16(out + kDvlOffUnnamed24, dvl.unnamed24);
    PutLe16(out + kDvlOffUnnamed26, dvl.unnamed26);
    PutLe16(out + kDvlOffUnnamed28, dvl.unnamed28);
    PutLe16(out + kDvlOffUnnamed30, dvl.unnamed30);
    PutLe16(out + kDvlOffUnnamed32, dvl.unnamed32);
    PutLe16(out + kDvlOffUnnamed34, dvl.unnamed34);
    out[kDvlOffUnnamed36] = dvl.unnamed36;
    out[kDvlOffTopHr] = dvl.topHr;
    out[kDvlOffTopMin] = dvl.topMin;
    out[kDvlOffTopSec] = dvl.topSec;
    out[kDvlOffTopHsec] = dvl.topHsec;
    PutLe16(out + kDvlOffDopplerBit, dvl.dopplerBit);
    PutLe16(out + kDvlOffUnnamed43, dvl.unnamed43);
    PutLe16(out + kDvlOffDopplerTemp, static_cast<uint16_t>(dvl.dopplerTemp));
    PutLe16(out + kDvlOffUnnamed47, dvl.unnamed47);
    PutLe16(out + kDvlOffCntr, dvl.cntr);
    return kDvlPayloadSize;
}
