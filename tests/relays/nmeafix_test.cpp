/*
 * Tests the text of five NMEA sentences, GGA, RMC, VTG, HDT and ZDA, built from a navigation
 * record and a context holding time, date, talker and quality. Most tests take the base record and
 * context, change one input, build through a wrapper that turns the character buffer into a
 * string, and split the result with an independent parser that also checks frame and checksum. An
 * empty string means the builder refused the input. The batch builder is held to the same results:
 * accepted sentences joined in order and refused ones counted.
 */
#include "relays/nmeafix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "nav/angles.h"

namespace {

// The double versions go into latitude, longitude and seconds of the day, the float versions into
// depth, velocities and heading, matching the types of those fields.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();
constexpr float kInff = std::numeric_limits<float>::infinity();

using Builder = size_t (*)(const NavData&, const NmeaContext&, char (&)[kNmeaSentenceSize]);

// The record every test starts from: 48 07.038 N, 11 31.000 E, 12.34 m deep, 1 m/s east,
// heading 274.07 degrees.
NavData Record() {
    // Angles in the record are radians, so the degrees are converted here. The minutes in the
    // expected text come from the fraction: 0.1173 degree times 60 is 7.038, giving 4807.038000.
    NavData nav{};
    nav.lat = DegToRad(48.1173);
    nav.lon = DegToRad(11.0 + 31.0 / 60.0);
    nav.depth = 12.34f;
    nav.VN = 0.0f;
    nav.VE = 1.0f;
    nav.hdg = static_cast<float>(DegToRad(274.07));
    return nav;
}

// 12:34:56.25 on 15 March 2024, navigating, the default quality and talker.
NmeaContext Context() {
    // Seconds since midnight: 12 * 3600 + 34 * 60 + 56.25 = 45296.25. Talker and quality are left
    // to their defaults, which the expected sentences show as GP and 6.
    return NmeaContext{45296.25, {2024, 3, 15}, true};
}

// Runs one builder and returns its text, empty when it refused. The buffer is filled with '#'
// first, so the terminator has to be written by the builder and cannot be a zero that happened to
// be there. The returned length must agree with the text, which for a refusal means 0 and an empty
// string.
std::string Build(Builder build, const NavData& nav, const NmeaContext& ctx) {
    char out[kNmeaSentenceSize];
    std::memset(out, '#', sizeof out);
    const size_t n = build(nav, ctx, out);
    EXPECT_EQ(n, std::strlen(out));
    return out;
}

// A reader of sentences written apart from the builders: checks the frame and the
// checksum and splits the fields, field 0 being talker and type.
std::vector<std::string> Fields(const std::string& sentence) {
    // The tail "*hh\r\n" is five characters, so the star must stand at size - 5. The size test
    // comes before that subtraction because a shorter string would wrap it around. The limit of 82
    // counts the '$' and the line end. A sentence without a star fails here too, since npos cannot
    // equal size - 5.
    const size_t star = sentence.find('*');
    if (sentence.size() > 82 || sentence.size() < 6 || sentence[0] != '$' ||
        star != sentence.size() - 5 || sentence.compare(star + 3, 2, "\r\n") != 0) {
        ADD_FAILURE() << "bad frame: " << sentence;
        return {};
    }
    unsigned sum = 0;
    // The checksum is the XOR of the characters between '$' and '*', both left out.
    for (size_t i = 1; i < star; ++i) sum ^= static_cast<unsigned char>(sentence[i]);
    const std::string hex = sentence.substr(star + 1, 2);
    // Checking the digits first is stricter than strtoul alone, which would also take lower case,
    // a sign or leading blanks.
    if (hex.find_first_not_of("0123456789ABCDEF") != std::string::npos ||
        std::strtoul(hex.c_str(), nullptr, 16) != sum) {
        ADD_FAILURE() << "bad checksum: " << sentence;
        return {};
    }
    // Starting with one field and adding one at each comma keeps empty fields, trailing ones
    // included, so n commas give n + 1 fields. The 14 commas of GGA give 15. On a bad frame or
    // checksum the list is empty, which is why callers check its size before indexing.
    std::vector<std::string> fields(1);
    for (size_t i = 1; i < star; ++i) {
        if (sentence[i] == ',')
            fields.emplace_back();
        else
            fields.back() += sentence[i];
    }
    return fields;
}

// ddmm.mmmm or dddmm.mmmm and its hemisphere letter, in signed degrees.
double Degrees(const std::string& field, const std::string& hemisphere) {
    // The two digits before the dot are whole minutes and whatever precedes them is degrees, so
    // one rule serves both widths. "01131.000000" has its dot at 5: degrees are "011", minutes
    // "31.000000", and the value is 11.516667.
    const size_t dot = field.find('.');
    const double degrees = std::atoi(field.substr(0, dot - 2).c_str());
    const double minutes = std::strtod(field.substr(dot - 2).c_str(), nullptr);
    const double value = degrees + minutes / 60.0;
    return hemisphere == "S" || hemisphere == "W" ? -value : value;
}

// Pins the complete text of each sentence, so a change to any field, separator or checksum shows.
// Speed is 1 m/s * 3600 / 1852 = 1.944 knots, due east.
TEST(NmeaSentences, WholeSentencesOfOneRecord) {
    const NavData nav = Record();
    NmeaContext ctx = Context();
    struct Row {
        const char* name;
        Builder build;
        bool navigating;
        const char* sentence;
    };
    // Checksums computed apart from this code.
    const Row rows[] = {
        {"GGA", BuildGga, true,
         "$GPGGA,123456.25,4807.038000,N,01131.000000,E,6,,,-12.34,M,,M,,*70\r\n"},
        {"RMC", BuildRmc, true,
         "$GPRMC,123456.25,A,4807.038000,N,01131.000000,E,1.944,90.00,150324,,,E*58\r\n"},
        {"VTG", BuildVtg, true, "$GPVTG,90.00,T,,M,1.944,N,3.600,K,E*0D\r\n"},
        {"HDT", BuildHdt, true, "$GPHDT,274.07,T*03\r\n"},
        {"ZDA", BuildZda, true, "$GPZDA,123456.25,15,03,2024,00,00*65\r\n"},
        {"GGA not navigating", BuildGga, false, "$GPGGA,123456.25,,,,,0,,,,M,,M,,*48\r\n"},
        {"RMC not navigating", BuildRmc, false, "$GPRMC,123456.25,V,,,,,,,150324,,,N*7C\r\n"},
        {"VTG not navigating", BuildVtg, false, "$GPVTG,,T,,M,,N,,K,N*2C\r\n"},
        {"HDT not navigating", BuildHdt, false, "$GPHDT,,T*1B\r\n"},
        {"ZDA not navigating", BuildZda, false, "$GPZDA,123456.25,15,03,2024,00,00*65\r\n"},
    };
    // The record stays the same when navigating turns false, so the emptied fields come from the
    // flag alone. ZDA is identical both ways because it carries just time and date.
    for (const Row& row : rows) {
        ctx.navigating = row.navigating;
        EXPECT_EQ(Build(row.build, nav, ctx), row.sentence) << row.name;
    }
}

// Receivers of a batch see the sentences back to back, so the order is part of the result. The
// text is compared by its length first, then the terminator just past that length is checked
// separately.
TEST(NmeaSentences, BatchIsTheFiveInOrder) {
    const NavData nav = Record();
    const NmeaContext ctx = Context();
    NmeaBatch batch;
    BuildNmeaBatch(nav, ctx, batch);
    const std::string expected = Build(BuildGga, nav, ctx) + Build(BuildRmc, nav, ctx) +
                                 Build(BuildVtg, nav, ctx) + Build(BuildHdt, nav, ctx) +
                                 Build(BuildZda, nav, ctx);
    EXPECT_EQ(std::string(batch.text, batch.length), expected);
    EXPECT_EQ(batch.text[batch.length], '\0');
    EXPECT_EQ(batch.refused, 0);
}

// With every navigation value NaN, one read of a value would cause a refusal. A count of zero
// therefore shows that the flag is tested before the values are judged.
TEST(NmeaSentences, NotNavigatingReadsNoValue) {
    NavData nav{};
    nav.lat = nav.lon = kNaN;
    nav.depth = nav.VN = nav.VE = nav.hdg = kNaNf;
    NmeaContext ctx = Context();
    ctx.navigating = false;
    NmeaBatch batch;
    BuildNmeaBatch(nav, ctx, batch);
    EXPECT_EQ(batch.refused, 0);
    EXPECT_EQ(Build(BuildGga, nav, ctx), "$GPGGA,123456.25,,,,,0,,,,M,,M,,*48\r\n");
}

TEST(NmeaSentences, LatitudeAndLongitudeFields) {
    struct Row {
        const char* name;
        double lat, lon;  // degrees
        const char* latText;
        const char* lonText;
    };
    // The last digit shown is 0.000001 minute, about 1.7e-8 degree, and the letter has to follow
    // the rounded value. -1e-10 degree is 6e-9 minute, shows as zero and takes N; -1e-8 is 6e-7
    // minute, rounds up to 0.000001 and takes S. Minutes that round to 60 must carry into the
    // degrees: 47.9999999999 gives 4800.000000, not 4760.000000.
    const Row rows[] = {
        {"north east", 48.1173, 11.0 + 31.0 / 60.0, "4807.038000,N", "01131.000000,E"},
        {"south west", -33.8568, -151.2153, "3351.408000,S", "15112.918000,W"},
        {"zero", 0.0, 0.0, "0000.000000,N", "00000.000000,E"},
        {"negative zero", -0.0, -0.0, "0000.000000,N", "00000.000000,E"},
        {"negative, rounds to zero", -1e-10, -1e-10, "0000.000000,N", "00000.000000,E"},
        {"negative, smallest shown", -1e-8, -1e-8, "0000.000001,S", "00000.000001,W"},
        {"positive, smallest shown", 1e-8, 1e-8, "0000.000001,N", "00000.000001,E"},
        {"north pole, date line east", 90.0, 180.0, "9000.000000,N", "18000.000000,E"},
        {"south pole, date line west", -90.0, -180.0, "9000.000000,S", "18000.000000,W"},
        {"minutes round up to 60", 47.9999999999, -7.9999999999, "4800.000000,N", "00800.000000,W"},
        {"minutes just below 60 stay", 47.0 + 59.9999994 / 60.0, -(7.0 + 59.9999994 / 60.0),
         "4759.999999,N", "00759.999999,W"},
        {"rounds up to the pole and the date line", 89.9999999999, 179.9999999999, "9000.000000,N",
         "18000.000000,E"},
        {"rounds down to the pole and the date line", -89.9999999999, -179.9999999999,
         "9000.000000,S", "18000.000000,W"},
        {"a whole minute by rounding", 10.0 + 0.9999996 / 60.0, 0.0, "1001.000000,N",
         "00000.000000,E"},
    };
    NmeaContext ctx = Context();
    for (const Row& row : rows) {
        NavData nav = Record();
        nav.lat = DegToRad(row.lat);
        nav.lon = DegToRad(row.lon);
        // GGA and RMC both carry the position, at different field numbers, and must print it
        // identically.
        const std::vector<std::string> gga = Fields(Build(BuildGga, nav, ctx));
        const std::vector<std::string> rmc = Fields(Build(BuildRmc, nav, ctx));
        ASSERT_EQ(gga.size(), 15u) << row.name;
        ASSERT_EQ(rmc.size(), 13u) << row.name;
        EXPECT_EQ(gga[2] + "," + gga[3], row.latText) << row.name;
        EXPECT_EQ(gga[4] + "," + gga[5], row.lonText) << row.name;
        EXPECT_EQ(rmc[3] + "," + rmc[4], row.latText) << row.name;
        EXPECT_EQ(rmc[5] + "," + rmc[6], row.lonText) << row.name;
    }
}

TEST(NmeaSentences, PositionsOutOfRangeAreRefused) {
    struct Row {
        const char* name;
        double lat, lon;  // degrees
    };
    // The limits themselves are valid, as the previous test shows, and 0.0001 degree past them is
    // not. 1e300 is finite but far beyond any integer type, so a finiteness check alone would not
    // be enough to stop it.
    const Row rows[] = {
        {"latitude past the north pole", 90.0001, 0.0},
        {"latitude past the south pole", -90.0001, 0.0},
        {"latitude far out", 170.0, 0.0},
        {"longitude past 180 east", 0.0, 180.0001},
        {"longitude past 180 west", 0.0, -180.0001},
        {"longitude far out", 0.0, 1e300},
        {"latitude not a number", kNaN, 0.0},
        {"longitude infinite", 0.0, -kInf},
    };
    for (const Row& row : rows) {
        NavData nav = Record();
        nav.lat = DegToRad(row.lat);
        nav.lon = DegToRad(row.lon);
        EXPECT_EQ(Build(BuildGga, nav, Context()), "") << row.name;
        EXPECT_EQ(Build(BuildRmc, nav, Context()), "") << row.name;
    }
}

TEST(NmeaSentences, AltitudeIsMinusTheDepth) {
    struct Row {
        const char* name;
        float depth;
        const char* altitude;
    };
    // The altitude has two decimals and loses its minus sign when it rounds to zero: 0.004 m deep
    // gives "0.00", 0.006 gives "-0.01". In the last row the float has a spacing of 2 at that
    // size, so 21474836.47f is really 21474836, hence the ".00".
    const Row rows[] = {
        {"below the surface", 12.34f, "-12.34"},
        {"deep", 6000.01f, "-6000.01"},
        {"above the surface", -5.5f, "5.50"},
        {"surface", 0.0f, "0.00"},
        {"negative zero", -0.0f, "0.00"},
        {"rounds to zero from below", 0.004f, "0.00"},
        {"rounds to the first centimetre", 0.006f, "-0.01"},
        {"deepest count", 21474836.47f, "-21474836.00"},
    };
    for (const Row& row : rows) {
        NavData nav = Record();
        nav.depth = row.depth;
        const std::vector<std::string> gga = Fields(Build(BuildGga, nav, Context()));
        ASSERT_EQ(gga.size(), 15u) << row.name;
        EXPECT_EQ(gga[9], row.altitude) << row.name;
        EXPECT_EQ(gga[10], "M") << row.name;
        EXPECT_EQ(gga[11], "") << row.name;
    }
}

TEST(NmeaSentences, SpeedAndCourseOverGround) {
    constexpr float kStep = 1.0f / 1024;  // the navigator's velocity step
    struct Row {
        const char* name;
        float vn, ve;
        const char* knots;
        const char* course;
        const char* kmh;
    };
    // Course is the angle of (north, east) clockwise from north, brought into 0 to 360 and wrapped
    // again after rounding: 1e-5 west of 1 north is 359.9994 degrees, which would print as 360.00
    // and must be "0.00". The negative zero row guards the case where atan2 gives -180. Course is
    // empty when the knots print as 0.000: 1e-4 m/s is 0.0002 knot.
    const Row rows[] = {
        {"north", 1.0f, 0.0f, "1.944", "0.00", "3.600"},
        {"east", 0.0f, 1.0f, "1.944", "90.00", "3.600"},
        {"south", -1.0f, 0.0f, "1.944", "180.00", "3.600"},
        {"south, negative zero east", -1.0f, -0.0f, "1.944", "180.00", "3.600"},
        {"west", 0.0f, -1.0f, "1.944", "270.00", "3.600"},
        {"north east", 1.0f, 1.0f, "2.749", "45.00", "5.091"},
        {"a hair west of north rounds to 0", 1.0f, -1e-5f, "1.944", "0.00", "3.600"},
        {"a little west of north", 1.0f, -1e-4f, "1.944", "359.99", "3.600"},
        {"one knot", 1852.0f / 3600.0f, 0.0f, "1.000", "0.00", "1.852"},
        {"smallest step north", kStep, 0.0f, "0.002", "0.00", "0.004"},
        {"smallest step west", 0.0f, -kStep, "0.002", "270.00", "0.004"},
        {"fastest step", 32767 * kStep, -32768 * kStep, "87.967", "315.00", "162.915"},
        {"at rest: course empty", 0.0f, 0.0f, "0.000", "", "0.000"},
        {"negative zero: course empty", -0.0f, -0.0f, "0.000", "", "0.000"},
        {"below the knots' last digit: course empty", 1e-4f, 0.0f, "0.000", "", "0.000"},
    };
    for (const Row& row : rows) {
        NavData nav = Record();
        nav.VN = row.vn;
        nav.VE = row.ve;
        // RMC and VTG must agree on knots and course; the speed in km/h is in VTG alone.
        const std::vector<std::string> rmc = Fields(Build(BuildRmc, nav, Context()));
        const std::vector<std::string> vtg = Fields(Build(BuildVtg, nav, Context()));
        ASSERT_EQ(rmc.size(), 13u) << row.name;
        ASSERT_EQ(vtg.size(), 10u) << row.name;
        EXPECT_EQ(rmc[7], row.knots) << row.name;
        EXPECT_EQ(rmc[8], row.course) << row.name;
        EXPECT_EQ(vtg[1], row.course) << row.name;
        EXPECT_EQ(vtg[2], "T") << row.name;
        EXPECT_EQ(vtg[5], row.knots) << row.name;
        EXPECT_EQ(vtg[7], row.kmh) << row.name;
    }
}

TEST(NmeaSentences, TrueHeading) {
    struct Row {
        const char* name;
        double degrees;
        const char* heading;
    };
    // The heading is reduced to one turn both before and after rounding. 65535 * 0.0055 = 360.4425
    // loses a whole turn and gives 0.44, -10 gains one and gives 350.00, and 359.999 rounds to
    // 360.00 and so shows as 0.00.
    const Row rows[] = {
        {"north", 0.0, "0.00"},
        {"negative zero", -0.0, "0.00"},
        {"east", 90.0, "90.00"},
        {"rounds up to a whole turn", 359.999, "0.00"},
        {"largest count, 360.4425", 65535 * 0.0055, "0.44"},
        {"negative", -10.0, "350.00"},
    };
    for (const Row& row : rows) {
        NavData nav = Record();
        nav.hdg = static_cast<float>(DegToRad(row.degrees));
        const std::vector<std::string> hdt = Fields(Build(BuildHdt, nav, Context()));
        ASSERT_EQ(hdt.size(), 3u) << row.name;
        EXPECT_EQ(hdt[1], row.heading) << row.name;
    }
}

TEST(NmeaSentences, TimeAndDate) {
    struct Row {
        const char* name;
        double seconds;
        NmeaDate date;
        const char* time;
        const char* rmcDate;
        const char* zdaDate;  // day, month, year
    };
    // Time is rounded to hundredths before it is split, so a carry runs through seconds, minutes,
    // hours and the date. 86399.994 stays at 235959.99, while 86399.996 becomes a full day: the
    // clock shows 000000.00 and the date moves on by one. 59.9951 becomes 60.00 seconds and shows
    // as 000100.00. 43200.3f is really 43200.30078125 and still prints .30.
    const Row rows[] = {
        {"midnight", 0.0, {2024, 3, 15}, "000000.00", "150324", "15,03,2024"},
        {"afternoon", 45296.25, {2024, 3, 15}, "123456.25", "150324", "15,03,2024"},
        {"last hundredth of the day", 86399.99, {2024, 3, 15}, "235959.99", "150324", "15,03,2024"},
        {"rounds down to the last hundredth",
         86399.994,
         {2024, 3, 15},
         "235959.99",
         "150324",
         "15,03,2024"},
        {"rounds up to the next day",
         86399.996,
         {2024, 3, 15},
         "000000.00",
         "160324",
         "16,03,2024"},
        {"rounds up to the next year",
         86399.999,
         {2023, 12, 31},
         "000000.00",
         "010124",
         "01,01,2024"},
        {"rounds up to the leap day",
         86399.999,
         {2024, 2, 28},
         "000000.00",
         "290224",
         "29,02,2024"},
        {"seconds carry into the minute",
         59.9951,
         {2024, 3, 15},
         "000100.00",
         "150324",
         "15,03,2024"},
        {"minutes carry into the hour",
         3599.996,
         {2024, 3, 15},
         "010000.00",
         "150324",
         "15,03,2024"},
        {"the navigator's time as a float",
         static_cast<double>(43200.3f),
         {2000, 1, 1},
         "120000.30",
         "010100",
         "01,01,2000"},
    };
    NavData nav = Record();
    for (const Row& row : rows) {
        NmeaContext ctx = Context();
        ctx.secondsOfDay = row.seconds;
        ctx.date = row.date;
        const std::vector<std::string> gga = Fields(Build(BuildGga, nav, ctx));
        const std::vector<std::string> rmc = Fields(Build(BuildRmc, nav, ctx));
        const std::vector<std::string> zda = Fields(Build(BuildZda, nav, ctx));
        ASSERT_EQ(gga.size(), 15u) << row.name;
        ASSERT_EQ(rmc.size(), 13u) << row.name;
        ASSERT_EQ(zda.size(), 7u) << row.name;
        EXPECT_EQ(gga[1], row.time) << row.name;
        EXPECT_EQ(rmc[1], row.time) << row.name;
        EXPECT_EQ(rmc[9], row.rmcDate) << row.name;
        EXPECT_EQ(zda[1], row.time) << row.name;
        EXPECT_EQ(zda[2] + "," + zda[3] + "," + zda[4], row.zdaDate) << row.name;
        // The last two ZDA fields are the local zone's hours and minutes; zeros mean UTC.
        EXPECT_EQ(zda[5] + "," + zda[6], "00,00") << row.name;
    }
}

TEST(NmeaSentences, TalkerAndQuality) {
    struct Row {
        const char* name;
        char talker[3];
        int quality;
        const char* ggaStart;  // "" when every sentence is refused
        char mode;
    };
    // A talker is two capital letters followed by a terminator. Qualities 1, 4, 6 and 8 are
    // accepted here, each with its own mode letter in RMC and VTG, while 0, 9 and a negative
    // number are refused. A bad talker or quality refuses all five sentences, even those that show
    // no quality.
    const Row rows[] = {
        {"default", {'G', 'P', '\0'}, 6, "$GPGGA,123456.25,4807.038000,N,01131.000000,E,6,", 'E'},
        {"multi-constellation talker", {'G', 'N', '\0'}, 6, "$GNGGA,", 'E'},
        {"integrated navigation talker", {'I', 'N', '\0'}, 6, "$INGGA,", 'E'},
        {"autonomous",
         {'G', 'P', '\0'},
         1,
         "$GPGGA,123456.25,4807.038000,N,01131.000000,E,1,",
         'A'},
        {"RTK", {'G', 'P', '\0'}, 4, "$GPGGA,123456.25,4807.038000,N,01131.000000,E,4,", 'R'},
        {"simulator", {'G', 'P', '\0'}, 8, "$GPGGA,123456.25,4807.038000,N,01131.000000,E,8,", 'S'},
        {"lower case", {'g', 'p', '\0'}, 6, "", 0},
        {"one letter", {'G', '\0', '\0'}, 6, "", 0},
        {"digit", {'G', '1', '\0'}, 6, "", 0},
        {"three letters, no end", {'G', 'P', 'S'}, 6, "", 0},
        {"quality 0 while navigating", {'G', 'P', '\0'}, 0, "", 0},
        {"quality 9", {'G', 'P', '\0'}, 9, "", 0},
        {"quality negative", {'G', 'P', '\0'}, -16, "", 0},
    };
    const NavData nav = Record();
    for (const Row& row : rows) {
        NmeaContext ctx = Context();
        // Copied as three raw bytes because one row deliberately has no terminator, which a string
        // copy would run past.
        std::memcpy(ctx.talker, row.talker, sizeof ctx.talker);
        ctx.quality = row.quality;
        NmeaBatch batch;
        BuildNmeaBatch(nav, ctx, batch);
        if (*row.ggaStart == '\0') {
            EXPECT_EQ(batch.refused, kNmeaSentencesPerFix) << row.name;
            EXPECT_EQ(batch.length, 0u) << row.name;
            continue;
        }
        EXPECT_EQ(batch.refused, 0) << row.name;
        const std::string gga = Build(BuildGga, nav, ctx);
        // rfind with position 0 can match just at the start, so this is a prefix test.
        EXPECT_EQ(gga.rfind(row.ggaStart, 0), 0u) << row.name << ": " << gga;
        const std::string talker(row.talker, 2);
        for (Builder build : {BuildRmc, BuildVtg, BuildHdt, BuildZda}) {
            EXPECT_EQ(Build(build, nav, ctx).substr(1, 2), talker) << row.name;
        }
        EXPECT_EQ(Fields(Build(BuildRmc, nav, ctx))[12], std::string(1, row.mode)) << row.name;
        EXPECT_EQ(Fields(Build(BuildVtg, nav, ctx))[9], std::string(1, row.mode)) << row.name;
    }
}

TEST(NmeaSentences, ValuesNotFiniteRefuseTheSentencesThatCarryThem) {
    struct Row {
        const char* name;
        void (*spoil)(NavData&, NmeaContext&);
        const char* built;  // of G(GA) R(MC) V(TG) H(DT) Z(DA), the ones still built
    };
    // Each row spoils one input, and the pattern shows which sentences depend on it, a dot marking
    // a refusal. Depth reaches GGA alone, velocities RMC and VTG, heading HDT. A bad date also
    // refuses GGA, although GGA prints no date.
    const Row rows[] = {
        {"latitude NaN", [](NavData& n, NmeaContext&) { n.lat = kNaN; }, "..VHZ"},
        {"longitude infinite", [](NavData& n, NmeaContext&) { n.lon = kInf; }, "..VHZ"},
        {"depth NaN", [](NavData& n, NmeaContext&) { n.depth = kNaNf; }, ".RVHZ"},
        {"depth infinite", [](NavData& n, NmeaContext&) { n.depth = -kInff; }, ".RVHZ"},
        {"north velocity NaN", [](NavData& n, NmeaContext&) { n.VN = kNaNf; }, "G..HZ"},
        {"east velocity infinite", [](NavData& n, NmeaContext&) { n.VE = kInff; }, "G..HZ"},
        {"heading NaN", [](NavData& n, NmeaContext&) { n.hdg = kNaNf; }, "GRV.Z"},
        {"heading infinite", [](NavData& n, NmeaContext&) { n.hdg = kInff; }, "GRV.Z"},
        {"time NaN", [](NavData&, NmeaContext& c) { c.secondsOfDay = kNaN; }, "..VH."},
        {"time infinite", [](NavData&, NmeaContext& c) { c.secondsOfDay = kInf; }, "..VH."},
        {"time negative", [](NavData&, NmeaContext& c) { c.secondsOfDay = -0.001; }, "..VH."},
        {"time a whole day", [](NavData&, NmeaContext& c) { c.secondsOfDay = 86400.0; }, "..VH."},
        {"no such date",
         [](NavData&, NmeaContext& c) {
             c.date = {2023, 2, 29};
         },
         "..VH."},
        {"past the last date ZDA can carry",
         [](NavData&, NmeaContext& c) {
             // The date itself is valid, but the time rounds up to midnight and would carry it to
             // 1 January 10000, past the four-digit year.
             c.date = {9999, 12, 31};
             c.secondsOfDay = 86399.999;
         },
         "..VH."},
        {"everything NaN, not navigating",
         [](NavData& n, NmeaContext& c) {
             n.lat = n.lon = kNaN;
             n.depth = n.VN = n.VE = n.hdg = kNaNf;
             c.navigating = false;
         },
         "GRVHZ"},
    };
    // Builders and letters run in parallel and are indexed up to kNmeaSentencesPerFix, so another
    // sentence type needs an entry in both.
    const Builder builders[] = {BuildGga, BuildRmc, BuildVtg, BuildHdt, BuildZda};
    const char letters[] = "GRVHZ";
    for (const Row& row : rows) {
        NavData nav = Record();
        NmeaContext ctx = Context();
        row.spoil(nav, ctx);
        std::string built;
        for (int i = 0; i < kNmeaSentencesPerFix; ++i) {
            const std::string sentence = Build(builders[i], nav, ctx);
            built += sentence.empty() ? '.' : letters[i];
            // Called for its frame and checksum checks; the fields are not needed.
            if (!sentence.empty())
                Fields(sentence);
        }
        EXPECT_EQ(built, row.built) << row.name;
        // The batch must refuse as many sentences as the builders did one by one, so one refusal
        // does not drop the others.
        NmeaBatch batch;
        BuildNmeaBatch(nav, ctx, batch);
        int refused = 0;
        for (char c : built) refused += c == '.';
        EXPECT_EQ(batch.refused, refused) << row.name;
    }
}

TEST(NmeaSentences, TooLongIsRefusedNeverCut) {
    // Speeds no navigator reaches, to make RMC pass 82 characters; VTG, shorter, still goes.
    struct Row {
        const char* name;
        float vn;
        size_t rmcLength;  // 0 when refused
    };
    // 1e8 m/s is 194384449.244 knots, 13 characters, which brings RMC to exactly 82 with its line
    // end. Ten times that adds one digit, and the whole sentence is refused.
    const Row rows[] = {
        {"RMC of 82 characters", 1e8f, 82},
        {"one digit more", 1e9f, 0},
    };
    for (const Row& row : rows) {
        NavData nav = Record();
        nav.VN = row.vn;
        nav.VE = 0.0f;
        EXPECT_EQ(Build(BuildRmc, nav, Context()).size(), row.rmcLength) << row.name;
        EXPECT_EQ(Fields(Build(BuildVtg, nav, Context())).size(), 10u) << row.name;
    }
}

TEST(NmeaSentences, RoundTripOfNavigatorValues) {
    // Positions, depths and velocities as the navigator's counts give them, read back by
    // the reader above: position within 1e-8 degree (the six decimals of minutes), altitude
    // within half a centimetre, speed within half the knots' last digit, course within
    // half its last digit.
    uint32_t state = 12345;
    // Unsigned arithmetic wraps by definition, and the fixed seed makes each run draw the same
    // values, so a failing case number can be reproduced. The draws depend on their order: adding
    // or moving a call changes all later cases.
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<int32_t>(state);
    };
    // One count is 180 / 2^31 degrees, so the full signed 32-bit range spans -180 to just under
    // 180. Halving the draw for latitude keeps it within 90.
    const double kCountDegrees = 180.0 / 2147483648.0;
    NmeaContext ctx = Context();
    for (int i = 0; i < 20000; ++i) {
        NavData nav = Record();
        const double lat = (next() / 2) * kCountDegrees;  // within +-90 degrees
        const double lon = next() * kCountDegrees;
        nav.lat = DegToRad(lat);
        nav.lon = DegToRad(lon);
        // The remainder keeps the sign, so depths run from -9999.99 to 9999.99 m. Velocities below
        // are 16-bit counts of 1/1024 m/s, from -32 to just under 32.
        nav.depth = static_cast<float>((next() % 1000000) / 100.0);
        nav.VN = static_cast<float>(static_cast<int16_t>(next()) / 1024.0);
        nav.VE = static_cast<float>(static_cast<int16_t>(next()) / 1024.0);
        const std::vector<std::string> gga = Fields(Build(BuildGga, nav, ctx));
        const std::vector<std::string> rmc = Fields(Build(BuildRmc, nav, ctx));
        ASSERT_EQ(gga.size(), 15u) << "case " << i;
        ASSERT_EQ(rmc.size(), 13u) << "case " << i;
        // Half the last digit of minutes is 5e-7 / 60, about 8.3e-9 degree, which leaves a little
        // room under 1e-8.
        EXPECT_NEAR(Degrees(gga[2], gga[3]), lat, 1e-8) << "case " << i;
        EXPECT_NEAR(Degrees(gga[4], gga[5]), lon, 1e-8) << "case " << i;
        EXPECT_NEAR(Degrees(rmc[3], rmc[4]), lat, 1e-8) << "case " << i;
        EXPECT_NEAR(Degrees(rmc[5], rmc[6]), lon, 1e-8) << "case " << i;
        EXPECT_NEAR(std::strtod(gga[9].c_str(), nullptr), -nav.depth, 0.005 + 1e-6) << "case " << i;
        const double speed = std::hypot(double{nav.VN}, double{nav.VE});
        EXPECT_NEAR(std::strtod(rmc[7].c_str(), nullptr) * 1852.0 / 3600.0, speed,
                    0.0005 * 1852.0 / 3600.0 + 1e-9)
            << "case " << i;
        // The course is empty when the speed rounds to zero knots, so there is nothing to compare.
        if (!rmc[8].empty()) {
            double course = RadToDeg(std::atan2(double{nav.VE}, double{nav.VN}));
            if (course < 0)
                course += 360.0;
            double error = std::fabs(std::strtod(rmc[8].c_str(), nullptr) - course);
            // Courses meet at north, so the shorter way round counts: a printed 0.00 against
            // 359.998 differs by 0.002, not by 359.998.
            error = std::fmin(error, 360.0 - error);
            EXPECT_LE(error, 0.005 + 1e-9) << "case " << i;
        }
    }
}

}  // namespace
