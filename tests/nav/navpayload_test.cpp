/*
 * Checks the conversion between the navigator payload bytes, the raw counts in RawNav and the
 * scaled values in NavData. Decoding is tested one field at a time for offset, sign and scale,
 * then with payloads cut short or too long. Encoding is tested by a round trip that compares the
 * raw counts, so scaling and rounding play no part in it.
 */
#include "nav/navpayload.h"

#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

#include "comm/lebytes.h"
#include "nav/angles.h"
#include "tests/nav/navtestutil.h"

namespace {

// One field's count placed at its wire offset; the other bytes are 0.
struct FieldRow {
    const char* name;
    size_t offset;
    int width;
    // The bit pattern as sent; for signed fields it is the two's complement form, so 0xFFFFFF9C
    // stands for -100.
    uint32_t count;
    double (*value)(const NavData&);
    double expected;
};

TEST(DecodeNavPayload, ScalesEachFieldAtItsOffset) {
    // Examples of the scales: latitude has pi / 2^31 per count, so 2^30 gives pi / 2; roll, pitch
    // and heading have 0.0055 degrees; velocities and accelerations divide by 1024, so 0xFC00 =
    // -1024 gives -1.0. Rates divide by 8192, and qr and rr change sign. Their -32768 must become
    // +4, so the sign cannot be flipped in 16 bits, where 32768 does not fit. Expected values pass
    // through float where the field is single precision.
    const FieldRow rows[] = {
        {"cntr 65535", 0, 2, 65535, [](const NavData& n) { return double(n.cntr); }, 65535},
        {"mode", 2, 1, 9, [](const NavData& n) { return double(n.mode); }, 9},
        {"monitor", 3, 1, 0xA5, [](const NavData& n) { return double(n.monitor); }, 0xA5},
        {"lat 0x40000000 is pi/2", 4, 4, 0x40000000, [](const NavData& n) { return n.lat; },
         kPi / 2},
        {"lat 0x80000000 is -pi", 4, 4, 0x80000000, [](const NavData& n) { return n.lat; }, -kPi},
        {"lon 0x40000000 is pi/2", 8, 4, 0x40000000, [](const NavData& n) { return n.lon; },
         kPi / 2},
        {"lat keeps double precision", 4, 4, 1, [](const NavData& n) { return n.lat; },
         DegToRad(180.0 / 2147483648.0)},
        {"depth is signed centimetres", 12, 4, 0xFFFFFF9C,
         [](const NavData& n) { return double(n.depth); }, -1.0},
        {"height 65535 is 655.35, never negative", 16, 2, 65535,
         [](const NavData& n) { return double(n.height); }, double(655.35f)},
        {"roll is signed", 18, 2, 0xFFFF, [](const NavData& n) { return double(n.roll); },
         double(float(DegToRad(-0.0055)))},
        {"pitch", 20, 2, 1000, [](const NavData& n) { return double(n.pitch); },
         double(float(DegToRad(5.5)))},
        {"hdg 65535 is 360.4425 degrees, never negative", 22, 2, 65535,
         [](const NavData& n) { return double(n.hdg); }, double(float(DegToRad(360.4425)))},
        {"VN", 24, 2, 0xFC00, [](const NavData& n) { return double(n.VN); }, -1.0},
        {"VE", 26, 2, 256, [](const NavData& n) { return double(n.VE); }, 0.25},
        {"VDOWN", 28, 2, 512, [](const NavData& n) { return double(n.VDOWN); }, 0.5},
        {"ax", 30, 2, 1, [](const NavData& n) { return double(n.ax); }, 1.0 / 1024},
        {"ay", 32, 2, 0xFFFF, [](const NavData& n) { return double(n.ay); }, -1.0 / 1024},
        {"az", 34, 2, 2048, [](const NavData& n) { return double(n.az); }, 2.0},
        {"pr -32768 is -4", 36, 2, 0x8000, [](const NavData& n) { return double(n.pr); }, -4.0},
        {"qr -32768 is +4", 38, 2, 0x8000, [](const NavData& n) { return double(n.qr); }, 4.0},
        {"rr -32768 is +4", 40, 2, 0x8000, [](const NavData& n) { return double(n.rr); }, 4.0},
        {"qr sign inverted", 38, 2, 8192, [](const NavData& n) { return double(n.qr); }, -1.0},
        {"time 0xFFFFFFFF is 262144 in single precision", 42, 4, 0xFFFFFFFF,
         [](const NavData& n) { return double(n.time); }, 262144.0},
        {"time", 42, 4, 16384, [](const NavData& n) { return double(n.time); }, 1.0},
    };
    for (const FieldRow& r : rows) {
        uint8_t p[kNavPayloadSize] = {};
        // Low byte first: 0xFC00 at offset 24 puts 0x00 in p[24] and 0xFC in p[25].
        for (int i = 0; i < r.width; ++i) p[r.offset + i] = uint8_t(r.count >> (8 * i));
        RawNav raw;
        NavData nav;
        // A field the decoder failed to write would keep this pattern and not pass for a plausible
        // 0.
        std::memset(&nav, 0x7F, sizeof(nav));
        DecodeNavPayload(p, sizeof(p), raw, nav);
        // The tolerance is only four steps of a double, so a latitude that had gone through float
        // would fail on the one-count row.
        EXPECT_DOUBLE_EQ(r.value(nav), r.expected) << r.name;
    }
}

TEST(DecodeNavPayload, HeadingOfFullScaleReadsBackAs360Point4425Degrees) {
    uint8_t p[kNavPayloadSize] = {};
    PutLe16(p + 22, 65535);
    RawNav raw;
    NavData nav;
    DecodeNavPayload(p, sizeof(p), raw, nav);
    // 65535 * 0.0055 = 360.4425 degrees, or about 6.2909 radians: the heading is not wrapped to a
    // full circle.
    EXPECT_NEAR(nav.hdg, 6.2909, 1e-4);
    EXPECT_NEAR(RadToDeg(nav.hdg), 360.4425, 1e-4);
}

TEST(DecodeNavPayload, ShortPayloadReadsMissingBytesAsZero) {
    struct Row {
        const char* name;
        size_t len;
        int32_t lat, lon, depth;
        uint32_t time;
    };
    // Longitude starts at offset 8, so a length of 10 supplies only its two low bytes: the count
    // is 0x0000FFFF = 65535, not -1. Time starts at 42 and is cut the same way at 44.
    const Row rows[] = {
        {"empty", 0, 0, 0, 0, 0},
        {"ends inside lon", 10, -1, 0xFFFF, 0, 0},
        {"ends inside time", 44, -1, -1, -1, 0xFFFF},
        {"whole", kNavPayloadSize, -1, -1, -1, 0xFFFFFFFF},
        {"longer than the layout", 255, -1, -1, -1, 0xFFFFFFFF},
    };
    uint8_t area[255];
    // The bytes behind the given length are 0xFF too, so reading past it would change the counts.
    std::memset(area, 0xFF, sizeof(area));
    for (const Row& r : rows) {
        RawNav raw;
        NavData nav;
        // Fields beyond the end of the payload must be set to 0, not left as they were.
        std::memset(&raw, 0x55, sizeof(raw));
        DecodeNavPayload(area, r.len, raw, nav);
        EXPECT_EQ(raw.lat, r.lat) << r.name;
        EXPECT_EQ(raw.lon, r.lon) << r.name;
        EXPECT_EQ(raw.depth, r.depth) << r.name;
        EXPECT_EQ(raw.time, r.time) << r.name;
    }
}

// Compares field by field, so padding bytes do not matter. A field added to RawNav must be added
// here as well, or the round trip will not check it.
auto Tie(const RawNav& r) {
    return std::tie(r.cntr, r.mode, r.monitor, r.lat, r.lon, r.depth, r.height, r.roll, r.pitch,
                    r.hdg, r.VN, r.VE, r.VDOWN, r.ax, r.ay, r.az, r.pr, r.qr, r.rr, r.time);
}

TEST(EncodeNavPayload, RoundTripsEveryField) {
    // The values follow the declaration order of RawNav. Many sit at or near the limits of their
    // type, such as 65000, which would turn negative if read back as a signed 16-bit number.
    const RawNav in = {65000,  9,     0x81,   -2000000000, 1999999999, -123456,   65535,
                       -32768, 32767, 65535,  -1,          2,          -3,        4,
                       -5,     6,     -32768, 32767,       -1,         0xFFFFFFFE};
    uint8_t p[kNavPayloadSize];
    // The buffer starts uninitialised and is decoded in full below, so the test stops here unless
    // the encoder reports the whole size.
    ASSERT_EQ(EncodeNavPayload(in, p), kNavPayloadSize);
    RawNav out;
    NavData nav;
    DecodeNavPayload(p, sizeof(p), out, nav);
    EXPECT_EQ(Tie(out), Tie(in));
    EXPECT_EQ(nav.cntr, 65000);
    EXPECT_EQ(nav.monitor, 0x81);
}

}  // namespace
