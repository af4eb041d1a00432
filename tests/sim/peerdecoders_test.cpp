/*
 * The simulator's decoders for what the console sends are checked here against the console's own
 * builders: operator input, sonar datagrams, pose lines and lidar messages. Most tests build a
 * message with the console's code, decode it with the simulator's and compare field by field.
 * Fixed bytes and hand-written lines anchor the formats, since a pure round trip would miss an
 * error that both sides share. Broken input must be refused, for sonar datagrams with a code that
 * tells which part was wrong.
 */
#include "sim/peerdecoders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "comm/lebytes.h"
#include "nav/opinput.h"
#include "relays/datdepthmsg.h"
#include "relays/poseline.h"
#include "relays/resonpayloads.h"
#include "relays/resonrecord.h"
#include "sim/lidarreader.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(OpInputDecode, ReadsTheConsolesPackedPayload) {
    // The worked example: position 45.5, -30.25 valid, depth 12.34 m valid, salinity 33.5.
    const Bytes payload = {0xD0, 0x0D, 0xB0, 0x05, 0x5B, 0x20, 0xD3, 0x27, 0x7D, 0xEA, 0xD2,
                           0x04, 0x00, 0x00, 0x00, 0x00, 0x16, 0x0D, 0x20, 0x4E, 0x00};
    OpInput in{};
    ASSERT_TRUE(DecodeOpInputPayload(payload.data(), payload.size(), in));
    EXPECT_EQ(in.validFlags, 0xD0);
    EXPECT_EQ(in.cmdFlags, 0x0D);
    // Fields are little-endian, and positions use 2^31 counts for 180 degrees: B0 05 5B 20 is
    // 0x205B05B0 = 542836144, which is 45.5 degrees. The longitude uses the same scale with a
    // sign.
    EXPECT_EQ(in.lat, 542836144);
    EXPECT_EQ(in.lon, -360896557);
    // Depth is in centimetres and salinity in hundredths: D2 04 is 1234 for 12.34 m, and 16 0D is
    // 3350 for 33.5.
    EXPECT_EQ(in.depth, 1234);
    EXPECT_EQ(in.heading, 0);
    EXPECT_EQ(in.salinity, 3350);
    EXPECT_EQ(in.posQual, 20000);
    EXPECT_EQ(in.dvlTrackMode, 0);

    // And whatever the console packs comes back field for field.
    const OpInput sent = MakeOpInput(OpInput{}, 1, -12.5, 170.25, 1, 250.75, 1, 38.41, 1, 1, 1);
    uint8_t packed[kOpInputPayloadSize];
    PackOpInputPayload(sent, packed);
    OpInput back{};
    ASSERT_TRUE(DecodeOpInputPayload(packed, sizeof packed, back));
    EXPECT_EQ(back.validFlags, sent.validFlags);
    EXPECT_EQ(back.lat, sent.lat);
    EXPECT_EQ(back.lon, sent.lon);
    EXPECT_EQ(back.depth, sent.depth);
    EXPECT_EQ(back.salinity, sent.salinity);

    // The length must be exactly 21 bytes; one less or one more is refused.
    EXPECT_FALSE(DecodeOpInputPayload(packed, 20, back));
    EXPECT_FALSE(DecodeOpInputPayload(packed, 22, back));
}

// The last millisecond of a leap year puts the date and time fields at their upper ends, and day
// 366 needs more than one byte.
constexpr UtcTime kTime = {2024, 366, 23, 59, 59, 999};

Bytes Datagram(int type, const void* payload) {
    Bytes d(kResonMaxDatagram);
    // BuildResonDatagram returns the length it used, and the vector is cut to it because the
    // decoder also checks the datagram's size.
    d.resize(BuildResonDatagram(d.data(), d.size(), type, payload, kTime));
    return d;
}

struct SonarCase {
    const char* name;
    Bytes datagram;
    int expectedType;
    std::vector<double> expectedValues;
};

TEST(SonarDecode, ReadsEveryRecordTypeTheConsoleBuilds) {
    const auto pos = PositionPayload(0.75, -0.125);
    const auto alt = AltitudePayload(12.5f);
    const auto depth = DepthPayload(31.25);
    const auto rph = RollPitchHeavePayload(-0.05f, 0.125f);
    const auto hdg = HeadingPayload(4.5f);
    // Values are compared exactly. The roll is written as -0.05f because the record carries a
    // float, and -0.05 as a double would be a slightly different number; the other values are
    // exact in binary.
    const SonarCase cases[] = {
        {"position", Datagram(kResonPosition, pos.data()), 1003, {0.75, -0.125}},
        {"altitude", Datagram(kResonAltitude, alt.data()), 1006, {12.5}},
        {"depth", Datagram(kResonDepth, depth.data()), 1008, {31.25}},
        {"roll pitch heave", Datagram(kResonRollPitchHeave, rph.data()), 1012, {-0.05f, 0.125}},
        {"heading", Datagram(kResonHeading, hdg.data()), 1013, {4.5}},
    };
    for (const SonarCase& c : cases) {
        SonarRecord r{};
        ASSERT_EQ(DecodeSonarDatagram(c.datagram.data(), c.datagram.size(), r), 0) << c.name;
        EXPECT_EQ(r.type, c.expectedType) << c.name;
        // The count must match before the loop, which uses it to index expectedValues.
        ASSERT_EQ(r.count, static_cast<int>(c.expectedValues.size())) << c.name;
        for (int i = 0; i < r.count; ++i) EXPECT_EQ(r.values[i], c.expectedValues[i]) << c.name;
        EXPECT_EQ(r.time.year, 2024) << c.name;
        EXPECT_EQ(r.time.dayOfYear, 366) << c.name;
        EXPECT_EQ(r.time.hour, 23) << c.name;
        EXPECT_EQ(r.time.minute, 59) << c.name;
        EXPECT_EQ(r.time.second, 59) << c.name;
        EXPECT_EQ(r.time.millisecond, 999) << c.name;
    }
}

struct FaultCase {
    const char* name;
    size_t offset;  // byte to change in a position datagram; past the end: drop the last byte
    uint8_t value;
    int expected;
};

TEST(SonarDecode, RejectsAnyFieldOutOfPlace) {
    const auto pos = PositionPayload(0.75, -0.125);
    // The result tells where decoding stopped: -1 for a wrong length or record type, -2 for the
    // fields at offsets 0 to 20, -3 for those at 36 to 89, and -4 for the payload from 100 on and
    // the checksum. The type at offset 68 lies among the -3 fields but still gives -1. For day
    // 622, the high byte of 366 (0x016E) becomes 2, which makes 0x026E.
    const FaultCase cases[] = {
        {"short datagram", 9999, 0, -1},   {"unknown record type", 68, 0xEC, -1},  // 1004
        {"protocol version", 0, 4, -2},    {"record offset", 2, 0x25, -2},
        {"packet size", 12, 140, -2},      {"total size", 16, 104, -2},
        {"sequence number", 20, 1, -2},    {"record frame version", 36, 4, -3},
        {"sync pattern", 42, 1, -3},       {"record size", 44, 104, -3},
        {"day of year 622", 59, 0x02, -3}, {"hour 24", 64, 24, -3},
        {"device id", 72, 0xD6, -3},       {"flags", 84, 1, -3},
        {"reserved ones", 89, 0xFE, -3},   {"datum", 100, 1, -4},
        {"height", 131, 0x3F, -4},         {"position type", 132, 1, -4},
        {"checksum", 137, 1, -4},
    };
    for (const FaultCase& c : cases) {
        // Each case starts from a fresh valid datagram and changes one byte, without computing the
        // checksum again. The header faults must therefore be reported by their own code and not
        // as the checksum's -4.
        Bytes d = Datagram(kResonPosition, pos.data());
        if (c.offset < d.size())
            d[c.offset] = c.value;
        else
            d.pop_back();
        SonarRecord r{};
        EXPECT_EQ(DecodeSonarDatagram(d.data(), d.size(), r), c.expected) << c.name;
    }
}

struct PoseCase {
    const char* name;
    std::string line;
    bool bOk;
    double first;
    double last;
};

TEST(PoseLine, ParsesExactlyTheLineForm) {
    // The form is strict: nine numbers in brackets, separated by a comma and one space, with
    // nothing before or after. Exponents may have three digits, so 1.23457e+006 reads as 1234570.
    // The rejected rows have zeros for the expected values, which are not compared.
    const PoseCase cases[] = {
        {"example", "[12.5, -3.25, 101.2, 0.5, -0.25, 0.125, 0, 0.01, -0.02]", true, 12.5, -0.02},
        {"origin", "[0, 0, 30, 1, 2, 3, 4, 5, 6]", true, 0, 6},
        {"three-digit exponents", "[1.23457e+006, 1e-005, 0, 0, 0, 0, 0, 0, -2.5e-005]", true,
         1234570, -2.5e-5},
        {"eight values", "[1, 2, 3, 4, 5, 6, 7, 8]", false, 0, 0},
        {"ten values", "[1, 2, 3, 4, 5, 6, 7, 8, 9, 10]", false, 0, 0},
        {"no space after comma", "[1,2, 3, 4, 5, 6, 7, 8, 9]", false, 0, 0},
        {"space before number", "[ 1, 2, 3, 4, 5, 6, 7, 8, 9]", false, 0, 0},
        {"missing bracket", "[1, 2, 3, 4, 5, 6, 7, 8, 9", false, 0, 0},
        {"line end", "[1, 2, 3, 4, 5, 6, 7, 8, 9]\n", false, 0, 0},
        {"word", "[1, 2, 3, 4, x, 6, 7, 8, 9]", false, 0, 0},
        {"empty", "", false, 0, 0},
    };
    for (const PoseCase& c : cases) {
        double v[kPoseLineValues] = {};
        ASSERT_EQ(ParsePoseLine(c.line, v), c.bOk) << c.name;
        if (!c.bOk)
            continue;
        EXPECT_DOUBLE_EQ(v[0], c.first) << c.name;
        EXPECT_DOUBLE_EQ(v[8], c.last) << c.name;
    }
}

TEST(PoseLine, ReadsBackWhatTheConsoleFormats) {
    const double sent[kPoseLineValues] = {-1234.56, 7.5e-6, 30.25, 1.5, -1.25,
                                          0.125,    0.001,  -0.02, 3e6};
    char line[kPoseLineMax + 1];
    FormatPoseLine(sent, line, sizeof line);
    double back[kPoseLineValues];
    ASSERT_TRUE(ParsePoseLine(line, back)) << line;
    for (int i = 0; i < kPoseLineValues; ++i)
        EXPECT_NEAR(back[i], sent[i], std::fabs(sent[i]) * 1e-5) << i;
}

TEST(LidarMessage, CutsTheStreamIntoMessages) {
    const DatDepthMsg a = Build3DatDepthMsg(10.5f, 35.0, 100.25);
    const DatDepthMsg b = Build3DatDepthMsg(13.75f, 38.4321, 30.125);
    Bytes stream = {0x3D, 0x01, 0x07};  // the tail of an earlier message
    stream.insert(stream.end(), a.begin(), a.end());
    stream.insert(stream.end(), b.begin(), b.end());

    // The same stream arrives whole, byte by byte and in tens, so the reader has to keep an
    // unfinished message from one Feed to the next. The messages and the count of skipped bytes
    // must not depend on the pieces.
    for (size_t chunk : {stream.size(), size_t{1}, size_t{10}}) {
        CLidarReader reader;
        std::vector<LidarMsg> got;
        for (size_t pos = 0; pos < stream.size(); pos += chunk) {
            reader.Feed(stream.data() + pos, std::min(chunk, stream.size() - pos));
            LidarMsg m;
            while (reader.Next(m)) got.push_back(m);
        }
        ASSERT_EQ(got.size(), 2u) << chunk;
        EXPECT_EQ(reader.SkippedBytes(), 3) << chunk;
        EXPECT_EQ(got[0].temperature, 10.5);
        EXPECT_EQ(got[0].salinity, 35.0);
        EXPECT_EQ(got[0].depth, 100.25);
        EXPECT_EQ(got[1].temperature, 13.75);
        // This exact comparison holds only if salinity travels in double precision; 38.4321 would
        // change on its way through a float.
        EXPECT_EQ(got[1].salinity, 38.4321);
        EXPECT_EQ(got[1].depth, 30.125);
    }
}

}  // namespace
