/*
 * Checks how one command cycle's inputs become an OpInput record and then the bytes of a frame.
 * Args collects the inputs, Make passes them on with the previous record, and FrameFor packs the
 * result into a complete message. The first test chains records, so each row depends on the one
 * before it; the second starts every row from an empty record and compares single fields.
 */
#include "nav/opinput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/nav/navtestutil.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The rows set these members with designated initializers, which must follow the declaration
// order, so reordering members breaks the rows. Whatever a row omits is zero, meaning not valid or
// not commanded.
struct Args {
    int bPosValid = 0;
    double lat = 0, lon = 0;
    int bDepthValid = 0;
    double depth = 0;
    int bSalinityValid = 0;
    double salinity = 0;
    int bGpsAid = 0, bDopAid = 0, bDopPing = 0;
};

// The previous record matters because the position and its quality carry over from it when
// bPosValid is 0.
OpInput Make(const OpInput& prev, const Args& a) {
    return MakeOpInput(prev, a.bPosValid, a.lat, a.lon, a.bDepthValid, a.depth, a.bSalinityValid,
                       a.salinity, a.bGpsAid, a.bDopAid, a.bDopPing);
}

Bytes FrameFor(const OpInput& in) {
    KearfottMsg msg{};
    msg.id = kOpInputMsgId;
    // The returned payload size becomes the length byte: 21 bytes give the 0x15 in every expected
    // frame.
    msg.byteCnt = uint8_t(PackOpInputPayload(in, msg.data));
    // Comes last because the checksum covers the id, the length and the payload. In the first row,
    // 0x04, 0x15, 0x11, 0x05, 0x5E and 0x0D combined by exclusive or give 0x56.
    msg.checksum = KearfottChecksum(msg);
    return FrameOf(msg);
}

TEST(MakeOpInput, FramesOfConsecutiveCommandCycles) {
    struct Row {
        const char* name;
        Args args;
        Bytes frame;
    };
    // Multi-byte fields are sent low byte first. Latitude 45.5 is 45.5 / 180 * 2^31, cut to
    // 542836144 or 0x205B05B0, hence B0 05 5B 20. Depth 12.34 is 1234 (D2 04), salinity 33.5 is
    // 3350 (16 0D), and quality 20000 is 20 4E.
    const Row rows[] = {
        {"fresh link, nothing valid",
         {.bDopAid = 1, .bDopPing = 1},
         {0xAA, 0x04, 0x15, 0x11, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x5E, 0x0D, 0x00, 0x00, 0x00, 0x56}},
        {"fix, depth and salinity valid, all commands",
         {.bPosValid = 1,
          .lat = 45.5,
          .lon = -30.25,
          .bDepthValid = 1,
          .depth = 12.34,
          .bSalinityValid = 1,
          .salinity = 33.5,
          .bGpsAid = 1,
          .bDopAid = 1,
          .bDopPing = 1},
         {0xAA, 0x04, 0x15, 0xD0, 0x0D, 0xB0, 0x05, 0x5B, 0x20, 0xD3, 0x27, 0x7D, 0xEA,
          0xD2, 0x04, 0x00, 0x00, 0x00, 0x00, 0x16, 0x0D, 0x20, 0x4E, 0x00, 0xC2}},
        {"next cycle, nothing valid: the last fix and its quality stay",
         {.bDopAid = 1, .bDopPing = 1},
         {0xAA, 0x04, 0x15, 0x11, 0x05, 0xB0, 0x05, 0x5B, 0x20, 0xD3, 0x27, 0x7D, 0xEA,
          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x5E, 0x0D, 0x20, 0x4E, 0x00, 0x95}},
    };
    // Lives outside the loop so that the third row inherits the second row's fix; changing the row
    // order changes the expected bytes.
    OpInput record{};
    for (const Row& r : rows) {
        record = Make(record, r.args);
        EXPECT_EQ(FrameFor(record), r.frame) << r.name;
    }
}

TEST(MakeOpInput, FieldRules) {
    struct Expect {
        // Flags when neither position nor depth is valid. A valid position adds 0x80, while a
        // valid depth sets 0x40 and clears 0x01, giving 0x50. The 0x10 bit stays even when the
        // salinity is replaced.
        uint8_t validFlags = 0x11;
        uint8_t cmdFlags = 0;
        int32_t lat = 0, lon = 0, depth = 0;
        // The default of 34.22 in hundredths, expected whenever the input salinity is unflagged,
        // not a number or outside 30.0 to 40.0.
        uint16_t salinity = 3422;
    };
    struct Row {
        const char* name;
        Args args;
        Expect expect;
    };
    // A valid depth above 10.0 sets command bit 0x04 even with bDopAid at 0. Any nonzero command
    // counts as on, so bDopPing = 7 sets just 0x01. Longitude 179.9999999 scales to about
    // 2147483646.8 and is cut to 2147483646, whereas +180 would need 2^31, one more than int32_t
    // holds, and becomes INT32_MIN.
    const Row rows[] = {
        {"depth 10.0 alone does not ask for Doppler aid",
         {.bDepthValid = 1, .depth = 10.0},
         {.validFlags = 0x50, .depth = 1000}},
        {"depth 10.01 asks for Doppler aid",
         {.bDepthValid = 1, .depth = 10.01},
         {.validFlags = 0x50, .cmdFlags = 0x04, .depth = 1001}},
        {"depth truncated, not rounded",
         {.bDepthValid = 1, .depth = 12.345},
         {.validFlags = 0x50, .cmdFlags = 0x04, .depth = 1234}},
        {"negative depth truncated toward zero",
         {.bDepthValid = 1, .depth = -0.5},
         {.validFlags = 0x50, .depth = -50}},
        {"depth not valid leaves the count 0", {.depth = 50.0}, {}},
        {"depth beyond 32 bits clamped high",
         {.bDepthValid = 1, .depth = 1e300},
         {.validFlags = 0x50, .cmdFlags = 0x04, .depth = INT32_MAX}},
        {"infinite depth clamped high",
         {.bDepthValid = 1, .depth = kInf},
         {.validFlags = 0x50, .cmdFlags = 0x04, .depth = INT32_MAX}},
        {"depth beyond 32 bits clamped low",
         {.bDepthValid = 1, .depth = -kInf},
         {.validFlags = 0x50, .depth = INT32_MIN}},
        {"depth that is not a number is not valid", {.bDepthValid = 1, .depth = kNaN}, {}},
        {"salinity 30.0 sent", {.bSalinityValid = 1, .salinity = 30.0}, {.salinity = 3000}},
        {"salinity 40.0 sent", {.bSalinityValid = 1, .salinity = 40.0}, {.salinity = 4000}},
        {"salinity 29.99 replaced", {.bSalinityValid = 1, .salinity = 29.99}, {}},
        {"salinity 40.01 replaced", {.bSalinityValid = 1, .salinity = 40.01}, {}},
        {"salinity not a number replaced", {.bSalinityValid = 1, .salinity = kNaN}, {}},
        {"salinity without its flag replaced", {.salinity = 35.0}, {}},
        {"command flags", {.bGpsAid = 1, .bDopPing = 7}, {.cmdFlags = 0x09}},
        {"exactly -180 fits",
         {.bPosValid = 1, .lat = -180.0, .lon = 179.9999999},
         {.validFlags = 0x91, .lat = INT32_MIN, .lon = 2147483646}},
        {"+180 and beyond -180 do not fit",
         {.bPosValid = 1, .lat = 180.0, .lon = -180.0000001},
         {.validFlags = 0x91, .lat = INT32_MIN, .lon = INT32_MIN}},
        {"position that is not a number",
         {.bPosValid = 1, .lat = kNaN, .lon = kInf},
         {.validFlags = 0x91, .lat = INT32_MIN, .lon = INT32_MIN}},
        {"far out of range",
         {.bPosValid = 1, .lat = -1e300, .lon = -kInf},
         {.validFlags = 0x91, .lat = INT32_MIN, .lon = INT32_MIN}},
    };
    for (const Row& r : rows) {
        const OpInput out = Make(OpInput{}, r.args);
        EXPECT_EQ(out.validFlags, r.expect.validFlags) << r.name;
        EXPECT_EQ(out.cmdFlags, r.expect.cmdFlags) << r.name;
        EXPECT_EQ(out.lat, r.expect.lat) << r.name;
        EXPECT_EQ(out.lon, r.expect.lon) << r.name;
        EXPECT_EQ(out.depth, r.expect.depth) << r.name;
        EXPECT_EQ(out.salinity, r.expect.salinity) << r.name;
        // Quality follows the input flag alone: a flagged position that is not a number still gets
        // 20000.
        EXPECT_EQ(out.posQual, r.args.bPosValid ? 20000 : 0) << r.name;
        EXPECT_EQ(out.heading, 0) << r.name;
        EXPECT_EQ(out.dvlTrackMode, 0) << r.name;
    }
}

}  // namespace
