/*
 * Text from the simulated depth, CTD and position sensors is read by the console's scanners, and
 * the result is compared with the value the simulator started from. Depth and salinity also pass
 * through the console's formulas, so format, units and physics are checked together. For positions
 * the sentence's rounding and the console's reading are checked separately.
 */
#include "sim/sensortext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "feeds/ctdrecord.h"
#include "feeds/depthline.h"
#include "feeds/salinity.h"
#include "feeds/winfrogsentence.h"
#include "sim/watercolumn.h"

namespace {

// The console's own scanners and formulas must get back what the simulator meant.
TEST(DepthLine, ConsoleReadsTheMeantDepth) {
    for (double depth : {0.0, 0.004, 9.926, 23.4567, 40.0, 1000.099}) {
        const std::string line = FormatDepthLine(depth);
        ASSERT_EQ(line.compare(0, 6, "*0001 "), 0) << line;
        ASSERT_EQ(line.substr(line.size() - 2), "\r\n") << line;
        ASSERT_LT(line.size(), static_cast<size_t>(kDepthLineCap)) << line;
        double bar = 0;
        ASSERT_EQ(ScanDepthLine(line.c_str(), bar), 1) << line;
        // The line has four decimals of a bar, and 0.0001 bar is about 1 mm of water, so rounding
        // costs about half a millimetre.
        EXPECT_NEAR(DepthFromPressure(bar), depth, 0.001) << line;
    }
    EXPECT_EQ(FormatDepthLine(0.0), "*0001 0.9700\r\n");
}

TEST(CtdRecord, ConsoleComputesTheMeantSalinity) {
    for (double depth : {0.0, 12.5, 30.0, 40.0, 200.0}) {
        const CtdSample c = CtdSampleAt(depth, 42);
        const std::string record = FormatCtdRecord(c);
        ASSERT_EQ(record.size(), kCtdRecordBytes) << record;
        ASSERT_EQ(record.size(), static_cast<size_t>(kCtdRecordMax)) << record;
        float values[kCtdValues] = {};
        ASSERT_EQ(ScanCtdRecord(record.c_str(), values), kCtdValues) << record;
        // The record has conductivity in S/m while ComputeSalinity takes mS/cm, hence the factor
        // 10: 4.2914 becomes 42.914.
        const double salinity = ComputeSalinity(10.0 * values[1], values[0], values[2]);
        EXPECT_NEAR(salinity, WaterAt(depth).salinity, 1e-3) << record;
        EXPECT_GE(salinity, 30.0) << record;
        EXPECT_LE(salinity, 40.0) << record;
        EXPECT_EQ(values[6], 42.0f) << record;
    }
}

struct SentenceCase {
    const char* name;
    double secondsOfDay;
    double lat;
    double lon;
    const char* expectedStart;
};

TEST(PositionSentence, ConsoleReadsThePositionStated) {
    // Minutes have four decimals, so 44.9999999 degrees would print 59.999994 as 60.0000 and has
    // to carry into 4500.0000. Seconds of the day wrap at 86400, so 86461 prints as 000101.00.
    const SentenceCase cases[] = {
        {"north-east", 45296.25, 43.0123456, 5.0654321,
         "$GPGGA,123456.25,4300.7407,N,00503.9259,E,"},
        {"south-west", 3.5, -33.9, -70.65, "$GPGGA,000003.50,3354.0000,S,07039.0000,W,"},
        {"minutes round up to a whole degree", 86399.99, 44.9999999, 179.99999999,
         "$GPGGA,235959.99,4500.0000,N,18000.0000,E,"},
        {"next day wraps", 86400.0 + 61.0, 0.5, -0.25,
         "$GPGGA,000101.00,0030.0000,N,00015.0000,W,"},
    };
    for (const SentenceCase& c : cases) {
        const PositionSentence s = FormatPositionSentence(c.secondsOfDay, c.lat, c.lon, 30.5, 61.2);
        EXPECT_EQ(s.text.compare(0, std::strlen(c.expectedStart), c.expectedStart), 0)
            << c.name << ": " << s.text;
        EXPECT_EQ(s.text.substr(s.text.size() - 2), "\r\n") << c.name;
        // s.lat is the position as printed. It may differ from the input by half of the last
        // minute digit, 0.00005 / 60 degrees.
        EXPECT_NEAR(s.lat, c.lat, 1e-4 / 60 / 2 + 1e-12) << c.name;
        EXPECT_NEAR(s.lon, c.lon, 1e-4 / 60 / 2 + 1e-12) << c.name;

        double lat = 0, lon = 0;
        ASSERT_EQ(ScanWinfrogSentence(s.text.c_str(), lat, lon), 1) << c.name << ": " << s.text;
        // The console works in single precision: a few millionths of a degree.
        EXPECT_NEAR(lat, s.lat, 1e-5) << c.name;
        // Near 180 degrees neighbouring floats are about 1.5e-5 apart, four times as far as near
        // 45, so longitude gets the wider limit.
        EXPECT_NEAR(lon, s.lon, 2e-5) << c.name;
    }
}

}  // namespace
