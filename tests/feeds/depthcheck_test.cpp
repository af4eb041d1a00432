#include "feeds/depthcheck.h"

#include <gtest/gtest.h>

#include <limits>

#include "feeds/depthline.h"

namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(CheckDepth, ClassifiesDepths) {
    struct Case {
        const char* name;
        double metres;
        EDepthCheck check;
    } const cases[] = {
        {"surface", 0.0, EDepthCheck::Plausible},
        {"shallowest bound is plausible", -50.0, EDepthCheck::Plausible},
        {"deepest bound is plausible", 12000.0, EDepthCheck::Plausible},
        {"just above the shallowest bound", -50.001, EDepthCheck::OutOfRange},
        {"just below the deepest bound", 12000.001, EDepthCheck::OutOfRange},
        {"huge", 1e300, EDepthCheck::OutOfRange},
        {"NaN", kNan, EDepthCheck::NotFinite},
        {"plus infinity", kInf, EDepthCheck::NotFinite},
        {"minus infinity", -kInf, EDepthCheck::NotFinite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckDepth(c.metres), c.check);
    }
}

// Depths as the feed computes them from lines a broken sensor or peer can send. "nan" and
// "inf" never reach the check: the line is refused as it is read.
TEST(CheckDepth, DepthsFromSensorLines) {
    struct Case {
        const char* line;
        EDepthCheck check;
        int scan = 1;
    } const cases[] = {
        {"*0001 101.97\r\n", EDepthCheck::Plausible},  // 1000 m
        {"*0001 1100\r\n", EDepthCheck::Plausible},    // about 10,800 m, the deepest trench
        {"*0001 0\r\n", EDepthCheck::Plausible},       // in air, below the surface reading
        {"*0001 1e300\r\n", EDepthCheck::NotFinite},
        {"*0001 -40\r\n", EDepthCheck::OutOfRange},  // about -407 m
        {"*0001 1300\r\n", EDepthCheck::OutOfRange},
        {"*0001 nan\r\n", EDepthCheck::NotFinite, -1},
        {"*0001 inf\r\n", EDepthCheck::NotFinite, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        double bar = 0.0;
        ASSERT_EQ(ScanDepthLine(c.line, bar), c.scan);
        if (c.scan == 1) {
            EXPECT_EQ(CheckDepth(DepthFromPressure(bar)), c.check);
        }
    }
}

}  // namespace
