/*
 * Pins down two ways of reading a CTD record. ScanCtdRecord is lenient: it stores numbers one by
 * one until the text stops fitting and returns how many it stored. ConvertCtdRecord is strict: it
 * returns 1 and fills values and salinity together, 0 for a blank or empty line, or -1 with a
 * reason. The tables preset the outputs to marker values, so a partial or unwanted store shows up
 * in the comparison.
 */
#include "feeds/ctdrecord.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "feeds/salinity.h"

namespace {

// No text below contains this number, so finding it after a scan proves the element was left
// alone.
constexpr float kOld = -99.0f;  // what every element holds before the scan

// Blanks after a comma are skipped but a blank in front of one ends the scan: "10.1 , 3.5" stores
// 10.1 and returns 1. A scan that starts mid-record is not noticed either: "0, 0, 0" and a line
// end give 3, with the zeros in the first three elements.
TEST(ScanCtdRecord, StoresEachNumberAsItIsRead) {
    using Values = std::array<float, kCtdValues>;
    struct Case {
        const char* name;
        const char* text;
        // Elements from this index on must still hold kOld.
        int count;
        Values values;
    } const cases[] = {
        {"record", "15.0, 4.2914, 0.0, 1, 2, 3, 4\r\n", 7, {15.0f, 4.2914f, 0.0f, 1, 2, 3, 4}},
        {"no space after commas, exponents",
         "21.5,3.8e0,1.2E1,-1,0,0,0",
         7,
         {21.5f, 3.8f, 12.0f, -1, 0, 0, 0}},
        {"record then a line end and more text",
         "10.1, 3.5, 12.0, 0, 0, 0, 0\r\n10.2, 3.6",
         7,
         {10.1f, 3.5f, 12.0f, 0, 0, 0, 0}},
        {"scan starts in the middle of a record",
         "0, 0, 0\r\n10.2, 3.6, 12.1, 0, 0, 0, 0\r\n",
         3,
         {0, 0, 0, kOld, kOld, kOld, kOld}},
        {"six numbers", "10.1, 3.5, 12.0, 0, 0, 0", 6, {10.1f, 3.5f, 12.0f, 0, 0, 0, kOld}},
        {"space before a comma",
         "10.1 , 3.5, 12.0, 0, 0, 0, 0",
         1,
         {10.1f, kOld, kOld, kOld, kOld, kOld, kOld}},
        {"empty field", "10.1,, 12.0, 0, 0, 0, 0", 1, {10.1f, kOld, kOld, kOld, kOld, kOld, kOld}},
        {"not a number", "temp, 3.5", 0, {kOld, kOld, kOld, kOld, kOld, kOld, kOld}},
        {"empty", "", 0, {kOld, kOld, kOld, kOld, kOld, kOld, kOld}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Values ctd;
        // Refilled for each row, or values left by the row before could pass for stored ones.
        ctd.fill(kOld);
        EXPECT_EQ(ScanCtdRecord(c.text, ctd.data()), c.count);
        EXPECT_EQ(ctd, c.values);
    }
}

// Kept out of the table above because NaN does not equal itself and would fail its EXPECT_EQ.
TEST(ScanCtdRecord, TakesInfinityAndNanAsNumbers) {
    float ctd[kCtdValues];
    // Has to be an ASSERT: the array is not initialised, so after a shorter scan the checks below
    // would read elements that were never set.
    ASSERT_EQ(ScanCtdRecord("inf, nan, -inf, 0, 0, 0, 0", ctd), 7);
    EXPECT_TRUE(std::isinf(ctd[0]) && ctd[0] > 0);
    EXPECT_TRUE(std::isnan(ctd[1]));
    EXPECT_TRUE(std::isinf(ctd[2]) && ctd[2] < 0);
}

// Used to build text of a known length: "1.0, " is 5 bytes, so 16 of them make exactly 80 with no
// line end. Zero or negative `times` gives an empty string.
std::string Repeated(const std::string& unit, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += unit;
    return text;
}

// A record is taken only when it is one line of seven plain numbers, each within what the
// instrument can report; anything else is refused, its values and the salinity untouched,
// with the reason. Records that pass are converted as they always were, to the bit.
TEST(ConvertCtdRecord, RefusesWhatTheInstrumentCannotSend) {
    using Values = std::array<float, kCtdValues>;
    const Values kOldValues{kOld, kOld, kOld, kOld, kOld, kOld, kOld};
    constexpr double kOldSalinity = -1.0;
    // Faults of form share this one reason, whichever field is at fault; faults of range name the
    // quantity instead.
    constexpr const char* kNotSeven = "not seven comma-separated plain numbers";
    struct Case {
        const char* name;
        std::string text;
        int result;
        Values values;    // when taken
        // Null also for rows with result 0, where the reason must stay unset just as for a record
        // that is taken.
        const char* why;  // when refused
    };
    // The reasons show which check speaks first. Sixteen numbers without a line end are refused
    // for the missing line end, not for their count. 1e400 is a plain number in form, so it is
    // refused as a temperature out of range, while "inf" already fails on form. The limits
    // themselves pass: -5 and 45, 0 and 10, -10 and 12000. The last four numbers need only fit a
    // float, whose largest value is about 3.4e38: 3e38 passes and 1e39 does not. 42.914 is 4.2914
    // S/m written in mS/cm, which the upper limit of 10 catches.
    const Case cases[] = {
        {"seven nan", "nan, nan, nan, nan, nan, nan, nan\r\n", -1, {}, kNotSeven},
        {"temperature 1e400",
         "1e400, 4.2914, 0, 0, 0, 0, 0\r\n",
         -1,
         {},
         "temperature outside -5 to 45 degC"},
        {"conductivity inf", "15, inf, 0, 0, 0, 0, 0\r\n", -1, {}, kNotSeven},
        {"pressure in hexadecimal", "15, 4.2914, 0x10, 0, 0, 0, 0\r\n", -1, {}, kNotSeven},
        {"number with junk behind it", "15, 4.2914, 2.5junk, 0, 0, 0, 0\r\n", -1, {}, kNotSeven},
        {"temperature below -5",
         "-5.5, 4.2914, 0, 0, 0, 0, 0\n",
         -1,
         {},
         "temperature outside -5 to 45 degC"},
        {"temperature above 45",
         "45.5, 4.2914, 0, 0, 0, 0, 0\n",
         -1,
         {},
         "temperature outside -5 to 45 degC"},
        {"negative conductivity",
         "15, -0.01, 0, 0, 0, 0, 0\n",
         -1,
         {},
         "conductivity outside 0 to 10 S/m"},
        {"conductivity in mS/cm",
         "15, 42.914, 0, 0, 0, 0, 0\n",
         -1,
         {},
         "conductivity outside 0 to 10 S/m"},
        {"pressure below -10",
         "15, 4.2914, -10.5, 0, 0, 0, 0\n",
         -1,
         {},
         "pressure outside -10 to 12000 dbar"},
        {"pressure above 12000",
         "15, 4.2914, 12000.5, 0, 0, 0, 0\n",
         -1,
         {},
         "pressure outside -10 to 12000 dbar"},
        {"fifth number beyond a float",
         "15, 4.2914, 0, 0, 1e39, 0, 0\n",
         -1,
         {},
         "fifth number not finite"},
        {"seventh number beyond a float",
         "15, 4.2914, 0, 0, 0, 0, -1e39\n",
         -1,
         {},
         "seventh number not finite"},
        {"cut at 80 bytes without a line end",
         Repeated("1.0, ", 16),
         -1,
         {},
         "no line end within 80 bytes"},
        {"seven numbers without a line end",
         "15, 4.2914, 0, 0, 0, 0, 0",
         -1,
         {},
         "no line end within 80 bytes"},
        {"shifted: starts mid-record", "0, 0\r\n", -1, {}, kNotSeven},
        {"shifted: eight numbers", "0, 15, 4.2914, 0, 0, 0, 0, 0\r\n", -1, {}, kNotSeven},
        {"six numbers", "15, 4.2914, 0, 0, 0, 0\r\n", -1, {}, kNotSeven},
        {"blank before a comma", "15 , 4.2914, 0, 0, 0, 0, 0\r\n", -1, {}, kNotSeven},
        {"empty field", "15,, 0, 0, 0, 0, 0\r\n", -1, {}, kNotSeven},
        {"trailing comma", "15, 4.2914, 0, 0, 0, 0, 0,\r\n", -1, {}, kNotSeven},
        {"text after the seventh number", "15, 4.2914, 0, 0, 0, 0, 0 C\r\n", -1, {}, kNotSeven},
        {"a comma for a decimal point", "15,5, 4.2914, 0, 0, 0, 0, 0\r\n", -1, {}, kNotSeven},
        // Neighbours that pass.
        {"record",
         "15.0, 4.2914, 0.0, 1, 2, 3, 4\r\n",
         1,
         {15.0f, 4.2914f, 0, 1, 2, 3, 4},
         nullptr},
        {"every limit's lower end",
         "-5, 0, -10, -1e38, 0, 0, 0\n",
         1,
         {-5, 0, -10, -1e38f, 0, 0, 0},
         nullptr},
        {"every limit's upper end",
         "45, 10, 12000, 3e38, 1, 2, 3\n",
         1,
         {45, 10, 12000, 3e38f, 1, 2, 3},
         nullptr},
        {"padded as the instrument sends it",
         "15.0000, 4.2914, 0.000, 35.0000, 1506.73, 26.0000, 12" + std::string(25, ' ') + "\r\n",
         1,
         {15.0f, 4.2914f, 0, 35.0f, 1506.73f, 26.0f, 12},
         nullptr},
        {"blanks, signs and exponents",
         " \t+21.5,3.8e0,\t1.2E1,-1,  .5,5.,0\n",
         1,
         {21.5f, 3.8f, 12.0f, -1, 0.5f, 5, 0},
         nullptr},
        {"more text after the line end",
         "10.1, 3.5, 12.0, 0, 0, 0, 0\r\n10.2, 3.6",
         1,
         {10.1f, 3.5f, 12.0f, 0, 0, 0, 0},
         nullptr},
        // Nothing to read.
        {"blank line", "  \r\n", 0, {}, nullptr},
        {"empty", "", 0, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each row, so that a refused record is compared with the markers and not
        // with what an earlier record left.
        Values ctd = kOldValues;
        double salinity = kOldSalinity;
        const char* why = nullptr;
        EXPECT_EQ(ConvertCtdRecord(c.text.c_str(), ctd.data(), salinity, &why), c.result);
        if (c.result == 1) {
            EXPECT_EQ(ctd, c.values);
            // The arguments are conductivity, temperature, pressure, while the record has
            // temperature first. The factor 10 turns S/m into mS/cm: 4.2914 becomes 42.914. The
            // comparison is exact, so the factor stays a double; multiplying in float could round
            // differently.
            EXPECT_EQ(salinity, ComputeSalinity(10.0 * ctd[1], ctd[0], ctd[2]));
        } else {
            // Covers results 0 and -1 alike: neither may touch the outputs, even when some of the
            // numbers were good.
            EXPECT_EQ(ctd, kOldValues);
            EXPECT_EQ(salinity, kOldSalinity);
        }
        // Compares the text of the reason, not its address; for rows without one the pointer must
        // still be null.
        if (c.why != nullptr)
            EXPECT_STREQ(why, c.why);
        else
            EXPECT_EQ(why, nullptr);
    }
}

}  // namespace
