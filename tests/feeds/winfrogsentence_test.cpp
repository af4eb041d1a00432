#include "feeds/winfrogsentence.h"

#include <gtest/gtest.h>

namespace {

TEST(ScanWinfrogSentence, ReadsTheSignedPosition) {
    constexpr double kOld = -999.0;  // lat and lon before the scan
    struct Case {
        const char* name;
        const char* sentence;
        int result;
        double lat, lon;  // exact: single-precision values widened
    } const cases[] = {
        {"north and west", "$USBL1,123456,4512.75,N,00330.5,W,1.0,2.0,3.0,4.0,5.0,150.2\r\n", 1,
         45.212501525878906, -3.508333206176758},
        {"south and east", "$USBL1,123456,4512.75,S,00330.5,E,1,2,3,4,5,6\r\n", 1,
         -45.212501525878906, 3.508333206176758},
        {"lower-case hemispheres stay positive", "$USBL1,123456,4512.75,s,00330.5,w,1,2,3,4,5,6\n",
         1, 45.212501525878906, 3.508333206176758},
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

}  // namespace
