/*
 * Builds datagrams with BuildResonDatagram and reads them back by byte offset. A datagram is 100
 * header bytes, a payload whose length is set by the record type, and a four-byte checksum field
 * that stays zero, with numbers little-endian. Most tests go through Datagram, which returns just
 * the bytes built, or nothing on refusal; the refusal test calls the builder directly so that it
 * can inspect the untouched buffer. Sizes are asserted before bytes are indexed, since a refused
 * build leaves an empty vector.
 */
#include "relays/resonrecord.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "comm/lebytes.h"
#include "relays/resonpayloads.h"
#include "relays/utcclock.h"

namespace {

// Year, day of the year, hour, minute, second, millisecond: 12:30:15.250 on day 100 of 2023. It
// serves the tests that do not look at the time fields.
constexpr UtcTime kNoon = {2023, 100, 12, 30, 15, 250};

std::vector<uint8_t> Datagram(int type, const void* payload, const UtcTime& time = kNoon) {
    // The 0xAB fill makes a byte the builder fails to set differ from the zero that many fields
    // must hold. The eight spare bytes mean the returned length, not the buffer size, decides what
    // is kept.
    std::vector<uint8_t> out(kResonMaxDatagram + 8, 0xAB);
    const int n = BuildResonDatagram(out.data(), out.size(), type, payload, time);
    out.resize(n < 0 ? 0 : n);
    return out;
}

// Does no bounds check: from + count must lie within the vector, so callers assert the datagram's
// size first.
std::vector<uint8_t> Slice(const std::vector<uint8_t>& v, size_t from, size_t count) {
    return {v.begin() + from, v.begin() + from + count};
}

TEST(ResonDatagram, PositionRecordBytes) {
    const auto payload = PositionPayload(0.5, -1.25);
    const std::vector<uint8_t> d = Datagram(kResonPosition, payload.data());
    // 100 header bytes, 37 of payload (4 + 4 + 8 + 8 + 8 + 5) and 4 of checksum.
    ASSERT_EQ(d.size(), 141u);
    EXPECT_EQ(Slice(d, 0, 4), (std::vector<uint8_t>{0x05, 0x00, 0x24, 0x00}));
    EXPECT_EQ(Slice(d, 40, 4), (std::vector<uint8_t>{0xFF, 0xFF, 0x00, 0x00}));
    // Low byte first: EB 03 is 0x03EB, record type 1003, and D5 1B below is 0x1BD5, device 7125.
    EXPECT_EQ(Slice(d, 68, 4), (std::vector<uint8_t>{0xEB, 0x03, 0x00, 0x00}));
    EXPECT_EQ(Slice(d, 72, 4), (std::vector<uint8_t>{0xD5, 0x1B, 0x00, 0x00}));
    EXPECT_EQ(Slice(d, 88, 4), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Slice(d, 137, 4), (std::vector<uint8_t>{0x00, 0x00, 0x00, 0x00}));

    // payload: datum 0, latency 0, latitude, longitude, height 0, five zero bytes
    EXPECT_EQ(GetLe32(&d[100]), 0u);
    EXPECT_EQ(GetLeF32(&d[104]), 0.0f);
    EXPECT_EQ(GetLeF64(&d[108]), 0.5);
    EXPECT_EQ(GetLeF64(&d[116]), -1.25);
    EXPECT_EQ(GetLeF64(&d[124]), 0.0);
    EXPECT_EQ(Slice(d, 132, 5), std::vector<uint8_t>(5, 0));
}

// Every header field of every record type, checked against its size.
TEST(ResonDatagram, HeaderFieldsFollowThePayloadLength) {
    struct Row {
        int type;
        uint32_t length;
    };
    // Less the 104 bytes of header and checksum, the payloads are 37, 4, 8, 12 and 4 bytes.
    const Row rows[] = {
        {kResonPosition, 141},       {kResonAltitude, 108}, {kResonDepth, 112},
        {kResonRollPitchHeave, 116}, {kResonHeading, 108},
    };
    // Longer than the largest payload, 37 bytes, so one array can stand behind each type; the
    // builder takes the length from the type, as it is given no payload size.
    const uint8_t payload[64] = {};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        const std::vector<uint8_t> d = Datagram(row.type, payload);
        ASSERT_EQ(d.size(), row.length);
        struct Field {
            const char* name;
            size_t offset;
            int width;
            uint32_t value;
        };
        // Offsets 56 to 65 are left out because they hold the time, which
        // TimeFieldsFromOneClockReading checks. The two sizes that subtract 36 count from the
        // record frame, which starts at that offset: a position datagram of 141 bytes gives 105.
        const Field fields[] = {
            {"version", 0, 2, 5},
            {"record offset", 2, 2, 36},
            {"total packets", 4, 4, 1},
            {"total records", 8, 2, 1},
            {"transmission id", 10, 2, 0},
            {"packet size", 12, 4, row.length},
            {"total size", 16, 4, row.length - 36},
            {"sequence", 20, 4, 0},
            {"destination device", 24, 4, 0},
            {"destination and source enumerators", 28, 4, 0},
            {"source device", 32, 4, 0},
            {"record frame version", 36, 2, 5},
            {"sync offset", 38, 2, 60},
            {"sync", 40, 4, 0x0000FFFF},
            {"record frame size", 44, 4, row.length - 36},
            {"optional data offset", 48, 4, 0},
            {"optional data id", 52, 4, 0},
            {"record version", 66, 2, 5},
            {"record type", 68, 4, static_cast<uint32_t>(row.type)},
            {"device id", 72, 4, 7125},
            {"reserved, system enumerator", 76, 4, 0},
            {"reserved", 80, 4, 0},
            {"flags, reserved", 84, 4, 0},
            {"reserved ones", 88, 4, 0xFFFFFFFF},
            {"fragment total", 92, 4, 0},
            {"fragment number", 96, 4, 0},
            {"checksum", row.length - 4, 4, 0},
        };
        for (const Field& f : fields) {
            const uint32_t got = f.width == 2 ? GetLe16(&d[f.offset]) : GetLe32(&d[f.offset]);
            EXPECT_EQ(got, f.value) << f.name;
        }
    }
}

TEST(ResonDatagram, PayloadsCarryTheirValues) {
    struct Row {
        const char* name;
        int type;
        std::vector<uint8_t> payload;
        std::vector<uint8_t> expected;
    };
    const auto depth = DepthPayload(12.5);
    const auto altitude = AltitudePayload(2.5f);
    const auto rph = RollPitchHeavePayload(1.0f, -2.0f);
    const auto heading = HeadingPayload(0.5f);
    // The expected bytes are little-endian floats written out by hand, so a mistake shared by the
    // writing and reading helpers would still show. For example 12.5 is 0x41480000, stored as 00
    // 00 48 41 after the depth record's four leading zero bytes.
    const Row rows[] = {
        {"depth 12.5 m",
         kResonDepth,
         {depth.begin(), depth.end()},
         {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x48, 0x41}},
        {"altitude 2.5 m",
         kResonAltitude,
         {altitude.begin(), altitude.end()},
         {0x00, 0x00, 0x20, 0x40}},
        {"roll 1, pitch -2, heave 0",
         kResonRollPitchHeave,
         {rph.begin(), rph.end()},
         {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00}},
        {"heading 0.5", kResonHeading, {heading.begin(), heading.end()}, {0x00, 0x00, 0x00, 0x3F}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<uint8_t> d = Datagram(row.type, row.payload.data());
        ASSERT_EQ(d.size(), row.expected.size() + 104);
        EXPECT_EQ(Slice(d, 100, row.expected.size()), row.expected);
    }
}

TEST(ResonDatagram, RefusesWithoutWriting) {
    struct Row {
        const char* name;
        int type;
        bool nullPayload;
        size_t size;
    };
    // 1004 lies between accepted types, and -1003 is an accepted one negated, so neither a range
    // check nor a dropped sign would pass. The last row offers 140 bytes for a record that needs
    // 141.
    const Row rows[] = {
        {"type 1004", 1004, false, kResonMaxDatagram},
        {"type 7500", 7500, false, kResonMaxDatagram},
        {"type 0", 0, false, kResonMaxDatagram},
        {"negative type", -1003, false, kResonMaxDatagram},
        {"null payload", kResonHeading, true, kResonMaxDatagram},
        {"buffer one byte short", kResonPosition, false, 140},
    };
    const uint8_t payload[64] = {};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The real buffer keeps its full size even when the builder is told a smaller one, so a
        // write past the stated end lands in memory that the comparison below covers.
        std::vector<uint8_t> out(kResonMaxDatagram, 0xAB);
        EXPECT_EQ(BuildResonDatagram(out.data(), row.size, row.type,
                                     row.nullPayload ? nullptr : payload, kNoon),
                  -1);
        EXPECT_EQ(out, std::vector<uint8_t>(kResonMaxDatagram, 0xAB));
    }
}

// Days count from 1, so 31 December is day 366 in 2024 and 365 in 2023, and 29 February is 31 + 29
// = 60. The year 2000 is a leap year because 400 divides it.
TEST(ResonDatagram, TimeFieldsFromOneClockReading) {
    struct Row {
        const char* name;
        long long epochSeconds;
        int millisecond;
        uint16_t year, day;
        uint8_t hour, minute;
        float seconds;
    };
    const Row rows[] = {
        {"last millisecond of a leap year", 1735689599, 999, 2024, 366, 23, 59, 59.999f},
        {"last millisecond of a common year", 1704067199, 999, 2023, 365, 23, 59, 59.999f},
        {"first instant of a year", 1704067200, 0, 2024, 1, 0, 0, 0.0f},
        {"29 February", 1709208000, 500, 2024, 60, 12, 0, 0.5f},
        {"mid-minute", 951827445, 125, 2000, 60, 12, 30, 45.125f},
    };
    const auto payload = HeadingPayload(0.0f);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<uint8_t> d =
            Datagram(kResonHeading, payload.data(), UtcTimeAt(row.epochSeconds, row.millisecond));
        ASSERT_EQ(d.size(), 108u);
        EXPECT_EQ(GetLe16(&d[56]), row.year);
        EXPECT_EQ(GetLe16(&d[58]), row.day);
        // Seconds and milliseconds share one float, 59 s and 999 ms giving 59.999. The comparison
        // is exact, so the builder's arithmetic must land on the same float as the literal.
        EXPECT_EQ(GetLeF32(&d[60]), row.seconds);
        EXPECT_EQ(d[64], row.hour);
        EXPECT_EQ(d[65], row.minute);
    }
}

}  // namespace
