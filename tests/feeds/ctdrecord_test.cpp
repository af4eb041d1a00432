#include "feeds/ctdrecord.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

constexpr float kOld = -99.0f;  // what every element holds before the scan

TEST(ScanCtdRecord, StoresEachNumberAsItIsRead) {
    using Values = std::array<float, kCtdValues>;
    struct Case {
        const char* name;
        const char* text;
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
        ctd.fill(kOld);
        EXPECT_EQ(ScanCtdRecord(c.text, ctd.data()), c.count);
        EXPECT_EQ(ctd, c.values);
    }
}

TEST(ScanCtdRecord, TakesInfinityAndNanAsNumbers) {
    float ctd[kCtdValues];
    ASSERT_EQ(ScanCtdRecord("inf, nan, -inf, 0, 0, 0, 0", ctd), 7);
    EXPECT_TRUE(std::isinf(ctd[0]) && ctd[0] > 0);
    EXPECT_TRUE(std::isnan(ctd[1]));
    EXPECT_TRUE(std::isinf(ctd[2]) && ctd[2] < 0);
}

}  // namespace
