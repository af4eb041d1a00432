/*
 * Feeds complete strings to ScanWinfrogSentence and checks its result code together with what it
 * did to the position. The first test covers the shape of the sentence and the sign taken from the
 * hemispheres; the second covers the limits on the position and the reason given for a refusal.
 * With builds the second test's sentences and Degrees works out most of its accepted positions, so
 * a row there states just the part that varies.
 */
#include "feeds/winfrogsentence.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ScanWinfrogSentence, ReadsTheSignedPosition) {
    constexpr double kOld = -999.0;  // lat and lon before the scan
    struct Case {
        const char* name;
        const char* sentence;
        // 1 means a position was stored, -1 that the sentence has its fields but the position is
        // refused, and 0 that the text does not have the shape of the sentence. Both failures
        // leave lat and lon alone.
        int result;
        // For 00330.5,W the value is 3 + 30.5 / 60 = 3.508333 in single precision, negated for
        // west. The longer decimals come from widening that float, so a calculation done in double
        // would not match.
        double lat, lon;  // exact: single-precision values widened
    } const cases[] = {
        {"north and west", "$USBL1,123456,4512.75,N,00330.5,W,1.0,2.0,3.0,4.0,5.0,150.2\r\n", 1,
         45.212501525878906, -3.508333206176758},
        {"south and east", "$USBL1,123456,4512.75,S,00330.5,E,1,2,3,4,5,6\r\n", 1,
         -45.212501525878906, 3.508333206176758},
        {"lower-case hemispheres refused", "$USBL1,123456,4512.75,s,00330.5,w,1,2,3,4,5,6\n", -1,
         kOld, kOld},
        {"fractional seconds", "$USBL1,123456.78,4512.75,N,00330.5,W,1,2,3,4,5,6\r\n", 1,
         45.212501525878906, -3.508333206176758},
        {"three-digit longitude", "$USBL1,000000,0000.0,N,17959.4,W,1,2,3,4,5,6\r\n", 1, 0.0,
         -179.99000549316406},
        {"rest after the sixteenth field ignored",
         "$USBL1,123456,4512.75,N,00330.5,W,1,2,3,4,5,6,extra*7F\r\n", 1, 45.212501525878906,
         -3.508333206176758},
        {"first of two sentences",
         "$USBL1,123456,4512.75,N,00330.5,W,1,2,3,4,5,6\r\n$USBL1,123457,1000.0,S,0,W,1,2,3,4,5,"
         "6\r\n",
         1, 45.212501525878906, -3.508333206176758},
        {"five-character type", "$USBL,123456,4512.75,N,00330.5,W,1,2,3,4,5,6\r\n", 0, kOld, kOld},
        {"seven-character type", "$USBL12,123456,4512.75,N,00330.5,W,1,2,3,4,5,6\r\n", 0, kOld,
         kOld},
        {"missing slant range", "$USBL1,123456,4512.75,N,00330.5,W,1,2,3,4,5,\r\n", 0, kOld, kOld},
        {"empty field", "$USBL1,123456,4512.75,N,00330.5,W,1,,3,4,5,6\r\n", 0, kOld, kOld},
        {"hemisphere not right behind its comma",
         "$USBL1,123456,4512.75, N,00330.5,W,1,2,3,4,5,6\r\n", 0, kOld, kOld},
        {"empty", "", 0, kOld, kOld},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double lat = kOld, lon = kOld;
        EXPECT_EQ(ScanWinfrogSentence(c.sentence, lat, lon), c.result);
        EXPECT_EQ(lat, c.lat);
        EXPECT_EQ(lon, c.lon);
    }
}

// The sentence with `lat` and `lon` (each "field,hemisphere") in place of its position.
std::string With(const std::string& lat, const std::string& lon) {
    // With("4560.0,N", "00330.5,W") gives "$USBL1,123456.00,4560.0,N,00330.5,W,1.0," and so on.
    // Each argument brings its own inner comma, so it fills two fields.
    return "$USBL1,123456.00," + lat + "," + lon + ",1.0,2.0,3.0,4.0,5.0,150.2\r\n";
}

// The position as it has always been worked out: degrees plus minutes / 60 in single
// precision, then widened and signed.
double Degrees(int whole, float minutes, bool bNegative) {
    // The 60.0f keeps the division in single precision; a plain 60.0 would make the sum a double
    // and change the rounding before the result is stored.
    const float degrees = static_cast<float>(whole) + minutes / 60.0f;
    // Subtracting from 0.0 widens the float without further rounding, and turns a zero into plain
    // 0.0 where a unary minus would give -0.0.
    return bNegative ? 0.0 - degrees : static_cast<double>(degrees);
}

// A position must be digits and a decimal point, minutes below 60, latitude 0 to 90 and
// longitude 0 to 180 degrees, hemispheres exactly N or S and E or W, or the sentence is
// refused: lat and lon untouched, the reason given. Its neighbours that pass are worked
// out as they always were, to the bit.
TEST(ScanWinfrogSentence, RefusesAPositionThatFailsItsCheck) {
    constexpr double kOld = -999.0;
    struct Case {
        const char* name;
        std::string sentence;
        int result;
        // Read only when result is 1; the other rows fill them with 0, and the loop expects kOld
        // there instead.
        double lat, lon;  // when a fix
        // Null both for a fix and for a result of 0, so those rows also check that no reason is
        // reported.
        const char* why;  // when refused
    };
    // The last two digits before the point are minutes and those ahead of them degrees, so 512.75
    // is 51 degrees 2.75 minutes. 9999.0000 breaks both limits, and the minutes are the reason
    // expected. 9000.0001 must be refused although 90 + 0.0001 / 60 rounds to exactly 90 in single
    // precision, so a limit tested on the rounded sum would miss it. In the same way 8959.9999 is
    // accepted and comes out as 90.
    const Case cases[] = {
        {"latitude 43nan", With("43nan,N", "00330.5,W"), -1, 0, 0,
         "latitude not digits and a decimal point"},
        {"latitude 43inf", With("43inf,N", "00330.5,W"), -1, 0, 0,
         "latitude not digits and a decimal point"},
        {"latitude 43infinity", With("43infinity,N", "00330.5,W"), -1, 0, 0,
         "latitude not digits and a decimal point"},
        {"latitude 9999.0000", With("9999.0000,N", "00330.5,W"), -1, 0, 0,
         "latitude minutes not below 60"},
        {"latitude 9000.0001", With("9000.0001,N", "00330.5,W"), -1, 0, 0,
         "latitude beyond 90 degrees"},
        {"latitude 9100.0", With("9100.0,S", "00330.5,W"), -1, 0, 0, "latitude beyond 90 degrees"},
        {"latitude minutes 60", With("4560.0,N", "00330.5,W"), -1, 0, 0,
         "latitude minutes not below 60"},
        {"latitude -0-0.5", With("-0-0.5,N", "00330.5,W"), -1, 0, 0,
         "latitude not digits and a decimal point"},
        {"latitude signed", With("+4512.75,N", "00330.5,W"), -1, 0, 0,
         "latitude not digits and a decimal point"},
        {"latitude minutes signed", With("45-12.75,N", "00330.5,W"), -1, 0, 0,
         "latitude not digits and a decimal point"},
        {"latitude with an exponent", With("4512.75e0,N", "00330.5,W"), -1, 0, 0,
         "latitude not digits and a decimal point"},
        {"latitude minutes in hexadecimal", With("450x1p3,N", "00330.5,W"), -1, 0, 0,
         "latitude not digits and a decimal point"},
        {"blank between degrees and minutes", With("45 12.75,N", "00330.5,W"), -1, 0, 0,
         "latitude not digits and a decimal point"},
        {"blank before the degrees", With(" 4512.75,N", "00330.5,W"), -1, 0, 0,
         "latitude not digits and a decimal point"},
        {"latitude hemisphere X", With("4512.75,X", "00330.5,W"), -1, 0, 0,
         "latitude hemisphere not N or S"},
        {"latitude hemisphere E", With("4512.75,E", "00330.5,W"), -1, 0, 0,
         "latitude hemisphere not N or S"},
        {"longitude 99900.0000", With("4512.75,N", "99900.0000,W"), -1, 0, 0,
         "longitude beyond 180 degrees"},
        {"longitude 18000.0001", With("4512.75,N", "18000.0001,E"), -1, 0, 0,
         "longitude beyond 180 degrees"},
        {"longitude minutes 75", With("4512.75,N", "00375.0,E"), -1, 0, 0,
         "longitude minutes not below 60"},
        {"longitude nan", With("4512.75,N", "003nan,E"), -1, 0, 0,
         "longitude not digits and a decimal point"},
        {"longitude signed", With("4512.75,N", "-00330.5,E"), -1, 0, 0,
         "longitude not digits and a decimal point"},
        {"longitude hemisphere N", With("4512.75,N", "00330.5,N"), -1, 0, 0,
         "longitude hemisphere not E or W"},
        {"longitude hemisphere as a control byte", With("4512.75,N", "00330.5,\x1b"), -1, 0, 0,
         "longitude hemisphere not E or W"},
        // Neighbours that pass.
        {"north pole", With("9000.0000,N", "00330.5,W"), 1, 90.0, Degrees(3, 30.5f, true), nullptr},
        {"south pole", With("9000.0,S", "00000.0,E"), 1, -90.0, 0.0, nullptr},
        {"just below 90", With("8959.9999,N", "00330.5,W"), 1, Degrees(89, 59.9999f, false),
         Degrees(3, 30.5f, true), nullptr},
        {"minutes just below 60", With("4559.9999,S", "17959.9999,E"), 1,
         Degrees(45, 59.9999f, true), Degrees(179, 59.9999f, false), nullptr},
        {"date line west", With("0000.0,N", "18000.0000,W"), 1, 0.0, -180.0, nullptr},
        {"date line east", With("0000.0,S", "18000,E"), 1, 0.0, 180.0, nullptr},
        {"minutes without a fraction", With("4512,N", "00330,W"), 1, Degrees(45, 12.0f, false),
         Degrees(3, 30.0f, true), nullptr},
        {"one-digit degrees", With("512.75,N", "0330.5,E"), 1, Degrees(51, 2.75f, false),
         Degrees(33, 0.5f, false), nullptr},
        // No position sentence at all: not sixteen fields, as before.
        {"minutes cut by a letter", With("4512.7x,N", "00330.5,W"), 0, 0, 0, nullptr},
        {"no degrees", With(",N", "00330.5,W"), 0, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double lat = kOld, lon = kOld;
        // Starts as null, so a reason left unset shows up as null in the check below.
        const char* why = nullptr;
        EXPECT_EQ(ScanWinfrogSentence(c.sentence.c_str(), lat, lon, &why), c.result);
        if (c.result == 1) {
            // Exact comparison on purpose: a change in the order or precision of the arithmetic
            // must fail here, even by one bit.
            EXPECT_EQ(lat, c.lat);
            EXPECT_EQ(lon, c.lon);
        } else {
            // A refusal must not store half a position: with a good latitude and a bad longitude,
            // lat still has to hold its old value.
            EXPECT_EQ(lat, kOld);
            EXPECT_EQ(lon, kOld);
        }
        // The reason is compared as text, not by address, and is read after the call has returned,
        // so the string must outlive the call.
        if (c.why != nullptr)
            EXPECT_STREQ(why, c.why);
        else
            EXPECT_EQ(why, nullptr);
    }
}

}  // namespace
