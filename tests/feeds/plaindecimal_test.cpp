/*
 * Holds the hand-written number conversion to the C library's sscanf, bit for bit. PlainDecimals
 * supplies fixed edge cases and random texts, and ExpectTheScannersValue converts each with both,
 * as float and as double. The last test does the same for whole CTD records, where good numbers
 * are mixed with words, broken numbers and odd separators. The random generators have fixed seeds.
 */
#include "feeds/plaindecimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "feeds/ctdrecord.h"

namespace {

// Plain decimals of every shape the check lets through: signs, a point anywhere or none,
// long mantissas, exponents from far below a float's range to far above a double's.
std::vector<std::string> PlainDecimals() {
    // Many of these sit on a rounding edge. 16777217 is 2^24 + 1, halfway between two floats, and
    // goes to the even one, 16777216. With a 1 far behind the point it lies just above halfway and
    // must become 16777218; a conversion that passed through double would lose that digit and
    // round down. 9007199254740993 is the same tie for double. 3.4028234e38 is still a finite
    // float, while 3.4028236e38 rounds to infinity.
    std::vector<std::string> texts = {"0",
                                      "-0",
                                      "+0",
                                      "5.",
                                      ".5",
                                      "+.5",
                                      "-.5",
                                      "101.97",
                                      "1e5",
                                      "1E+5",
                                      "1e-5",
                                      "3.4028234e38",
                                      "3.4028236e38",
                                      "1e39",
                                      "1.4e-45",
                                      "7e-46",
                                      "1e-46",
                                      "1.7976931348623157e308",
                                      "1.7976931348623159e308",
                                      "1e309",
                                      "4.9e-324",
                                      "2e-324",
                                      "1e-400",
                                      "0.000000000000000000000000000000000000000000000000001e50",
                                      "9007199254740993",
                                      "9007199254740992.5000000000000000000000000001",
                                      "16777217",
                                      "16777217.000000000000000000001",
                                      "33554431.5"};
    std::mt19937_64 random(20261218);
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        const int sign = static_cast<int>(random() % 3);
        if (sign == 1)
            text += '-';
        else if (sign == 2)
            text += '+';
        const int digits = 1 + static_cast<int>(random() % 25);
        // Ranges from -1 to digits. With 3 digits, 0 puts the point before the first, 1 and 2 put
        // it between digits, and 3 leaves it to the line after the loop, as in "123.".
        const int point = static_cast<int>(random() % (digits + 2)) - 1;  // -1: none
        for (int d = 0; d < digits; ++d) {
            if (d == point)
                text += '.';
            text += static_cast<char>('0' + random() % 10);
        }
        if (point == digits)
            text += '.';
        // Half of the texts get an exponent, from -350 to 349, enough to leave a double's range at
        // both ends.
        if (random() % 2 == 0)
            text += "e" + std::to_string(static_cast<int>(random() % 700) - 350);
        texts.push_back(text);
    }
    return texts;
}

// `format` must match Real, "%f" for float and "%lf" for double, because sscanf writes through the
// pointer as the format says.
template <class Real>
void ExpectTheScannersValue(const std::string& text, const char* format) {
    Real scanned = 0;
    ASSERT_EQ(std::sscanf(text.c_str(), format, &scanned), 1) << text;
    // A mark that must survive a refusal: ConvertPlainDecimal may not touch its output when it
    // returns false.
    Real converted = -1;
    if (ConvertPlainDecimal(text.data(), text.data() + text.size(), converted)) {
        // Compares bytes, since == would take -0 for 0 and miss a lost sign.
        EXPECT_EQ(std::memcmp(&converted, &scanned, sizeof scanned), 0)
            << text << ": " << converted << " where the scanner gives " << scanned;
    } else {
        // Left to the scanner only beyond the type's range.
        EXPECT_EQ(converted, -1) << text;
        // A refusal is accepted where the scanner gives infinity, zero or a subnormal. The
        // smallest normal value is let through too, because a text slightly below it can round up
        // to it.
        EXPECT_TRUE(std::isinf(scanned) || std::fpclassify(scanned) != FP_NORMAL ||
                    std::fabs(scanned) == std::numeric_limits<Real>::min())
            << text << " refused, where the scanner gives " << scanned;
    }
}

TEST(ConvertPlainDecimal, GivesTheScannersValueToTheBit) {
    for (const std::string& text : PlainDecimals()) {
        // Makes sure that the check for plain decimals takes the whole text, so the generator
        // cannot drift into shapes that the conversion is not meant for.
        ASSERT_EQ(PlainDecimalEnd(text.c_str()), text.c_str() + text.size()) << text;
        // The same text tests different things in each type: 1e39 is beyond a float but ordinary
        // as a double.
        ExpectTheScannersValue<float>(text, "%f");
        ExpectTheScannersValue<double>(text, "%lf");
    }
}

// The record's scan converts plain numbers itself and leaves the rest to the library: the
// two together must give what the library's scan alone gives, count and stored values,
// for records cut short, garbled or holding words, not only for good ones.
TEST(ScanCtdRecord, StoresWhatTheLibraryScanStores) {
    const std::vector<std::string> numbers = {
        "15.25", "-1",  "+.5",   "4.2914e0", "1e39",
        "1e-50", "nan", "inf",   "0x10",     "2.5.1",
        "1e",    "",    "7junk", "-",        "12345678901234567890123"};
    // White space after a comma is skipped by the scan format, a line feed included. White space
    // before one is not, so " ," ends the scan after the number in front of it.
    const std::vector<std::string> separators = {",", ", ", ",\n", " ,", ",,", ";", "\t,\t"};
    std::mt19937_64 random(18122026);
    for (int i = 0; i < 20000; ++i) {
        std::string text = i % 3 == 0 ? " " : "";
        // One to eight fields, so some records are short and some hold one more than the seven
        // that are scanned.
        const int fields = 1 + static_cast<int>(random() % 8);
        for (int f = 0; f < fields; ++f) {
            if (f > 0)
                text += random() % 4 == 0 ? separators[random() % separators.size()] : ", ";
            text += random() % 3 == 0 ? numbers[random() % numbers.size()]
                                      : std::to_string(static_cast<int>(random() % 2000) - 1000) +
                                            "." + std::to_string(random() % 10000);
        }
        if (random() % 2 == 0)
            text += "\r\n";
        float ours[kCtdValues];
        float library[kCtdValues];
        // Both arrays start alike, so comparing them whole also shows a value stored past the
        // point where the library stopped.
        for (int v = 0; v < kCtdValues; ++v) ours[v] = library[v] = -99.0f;
        const int n =
            std::sscanf(text.c_str(), "%f, %f, %f, %f, %f, %f, %f", &library[0], &library[1],
                        &library[2], &library[3], &library[4], &library[5], &library[6]);
        // sscanf returns a negative count when the text ends before the first number, as for a
        // lone space; ScanCtdRecord returns 0 there.
        ASSERT_EQ(ScanCtdRecord(text.c_str(), ours), n < 0 ? 0 : n) << text;
        // Comparing bytes lets a NaN stored by both count as equal, which == would not.
        EXPECT_EQ(std::memcmp(ours, library, sizeof ours), 0) << text;
    }
}

}  // namespace
