/*
 * Checks the DVL payload layout in both directions. One table gives each field's offset, width and
 * signedness, and Expected works out from the raw bytes what DecodeDvlPayload should have stored;
 * EncodeDvlPayload must then rebuild the same bytes from the decoded record. A second test cuts
 * the payload short.
 */
#include "nav/dvlpayload.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Payload byte i is 0x80 + i, so every 16-bit field has its sign bit set and a value
// that names its offset: a field read from the wrong offset or with the wrong
// signedness shows in its row.
struct FieldRow {
    const char* name;
    size_t offset;
    int width;
    // Looked at for two-byte fields only; Expected returns a single byte as unsigned whatever this
    // says.
    bool bSigned;
    // Widens the field to long, so that fields of different types share one signature; the lambdas
    // capture nothing and therefore convert to this plain pointer.
    long (*value)(const DvlData&);
};

long Expected(const uint8_t* p, const FieldRow& r) {
    if (r.width == 1)
        return p[r.offset];
    // Low byte first. For xvel at offset 7 the bytes 0x87 and 0x88 give 0x8887, which is 34951
    // unsigned and -30585 once read as int16_t.
    const uint16_t v = uint16_t(p[r.offset] | (p[r.offset + 1] << 8));
    return r.bSigned ? long(int16_t(v)) : long(v);
}

TEST(DecodeDvlPayload, KeepsEachFieldUnscaledAtItsOffset) {
    // The rows run on without a gap or overlap from offset 0 to 48; a new or resized field moves
    // every offset behind it.
    const FieldRow rows[] = {
        {"cntr, first on the wire", 0, 2, false, [](const DvlData& d) { return long(d.cntr); }},
        {"unnamed2", 2, 1, false, [](const DvlData& d) { return long(d.unnamed2); }},
        {"unnamed3", 3, 1, false, [](const DvlData& d) { return long(d.unnamed3); }},
        {"unnamed4", 4, 2, false, [](const DvlData& d) { return long(d.unnamed4); }},
        {"unnamed6", 6, 1, false, [](const DvlData& d) { return long(d.unnamed6); }},
        {"xvel", 7, 2, true, [](const DvlData& d) { return long(d.xvel); }},
        {"yvel", 9, 2, true, [](const DvlData& d) { return long(d.yvel); }},
        {"zvel", 11, 2, true, [](const DvlData& d) { return long(d.zvel); }},
        {"evel", 13, 2, true, [](const DvlData& d) { return long(d.evel); }},
        {"bm1", 15, 2, false, [](const DvlData& d) { return long(d.bm1); }},
        {"bm2", 17, 2, false, [](const DvlData& d) { return long(d.bm2); }},
        {"bm3", 19, 2, false, [](const DvlData& d) { return long(d.bm3); }},
        {"bm4", 21, 2, false, [](const DvlData& d) { return long(d.bm4); }},
        {"bottomStatus", 23, 1, false, [](const DvlData& d) { return long(d.bottomStatus); }},
        {"unnamed24", 24, 2, false, [](const DvlData& d) { return long(d.unnamed24); }},
        {"unnamed26", 26, 2, false, [](const DvlData& d) { return long(d.unnamed26); }},
        {"unnamed28", 28, 2, false, [](const DvlData& d) { return long(d.unnamed28); }},
        {"unnamed30", 30, 2, false, [](const DvlData& d) { return long(d.unnamed30); }},
        {"unnamed32", 32, 2, false, [](const DvlData& d) { return long(d.unnamed32); }},
        {"unnamed34", 34, 2, false, [](const DvlData& d) { return long(d.unnamed34); }},
        {"unnamed36", 36, 1, false, [](const DvlData& d) { return long(d.unnamed36); }},
        {"topHr", 37, 1, false, [](const DvlData& d) { return long(d.topHr); }},
        {"topMin", 38, 1, false, [](const DvlData& d) { return long(d.topMin); }},
        {"topSec", 39, 1, false, [](const DvlData& d) { return long(d.topSec); }},
        {"topHsec", 40, 1, false, [](const DvlData& d) { return long(d.topHsec); }},
        {"dopplerBit", 41, 2, false, [](const DvlData& d) { return long(d.dopplerBit); }},
        {"unnamed43", 43, 2, false, [](const DvlData& d) { return long(d.unnamed43); }},
        {"dopplerTemp", 45, 2, true, [](const DvlData& d) { return long(d.dopplerTemp); }},
        {"unnamed47", 47, 2, false, [](const DvlData& d) { return long(d.unnamed47); }},
    };
    uint8_t p[kDvlPayloadSize];
    for (size_t i = 0; i < sizeof(p); ++i) p[i] = uint8_t(0x80 + i);
    DvlData dvl;
    DecodeDvlPayload(p, sizeof(p), dvl);
    for (const FieldRow& r : rows) EXPECT_EQ(r.value(dvl), Expected(p, r)) << r.name;

    // The same layout written back gives the same bytes.
    uint8_t back[kDvlPayloadSize];
    // Fatal on a wrong length, because memcmp would otherwise compare bytes of back that the
    // encoder had not written.
    ASSERT_EQ(EncodeDvlPayload(dvl, back), kDvlPayloadSize);
    EXPECT_EQ(std::memcmp(back, p, sizeof(p)), 0);
}

TEST(DecodeDvlPayload, ShortPayloadReadsMissingBytesAsZero) {
    uint8_t area[255];
    // The bytes behind the stated length are 0xFF too, so a decoder reading past it would produce
    // nonzero fields.
    std::memset(area, 0xFF, sizeof(area));
    DvlData dvl;
    DecodeDvlPayload(area, 8, dvl);  // ends inside xvel
    EXPECT_EQ(dvl.cntr, 0xFFFF);
    // Byte 7 is present and supplies the low half, while byte 8 is missing and counts as zero:
    // 255, where two 0xFF bytes would give -1.
    EXPECT_EQ(dvl.xvel, 0x00FF);
    EXPECT_EQ(dvl.yvel, 0);
    EXPECT_EQ(dvl.topSec, 0);
    EXPECT_EQ(dvl.unnamed47, 0);
}

}  // namespace
