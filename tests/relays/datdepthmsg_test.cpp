#include "relays/datdepthmsg.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "comm/lebytes.h"

namespace {

const std::vector<uint8_t> kExample = {
    0x03, 0x3D, 0x01,                                // header
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x25, 0x40,  // 10.5
    0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x41, 0x40,  // 35.0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x59, 0x40,  // 100.25
};

TEST(Build3DatDepthMsg, ExampleBytes) {
    const DatDepthMsg msg = Build3DatDepthMsg(10.5f, 35.0, 100.25);
    EXPECT_EQ(std::vector<uint8_t>(msg.begin(), msg.end()), kExample);
}

TEST(Build3DatDepthMsg, FieldsKeepTheirValues) {
    struct Row {
        const char* name;
        float temperature;
        double salinity, depth;
    };
    const Row rows[] = {
        {"temperature widened, not rounded to a decimal", 0.1f, 34.987654321, -0.5},
        {"negatives", -1.75f, -2.0, -12.125},
        {"extremes", std::numeric_limits<float>::max(), 1e300, -1e-300},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const DatDepthMsg msg = Build3DatDepthMsg(row.temperature, row.salinity, row.depth);
        EXPECT_EQ(msg[0], 0x03);
        EXPECT_EQ(msg[1], 0x3D);
        EXPECT_EQ(msg[2], 0x01);
        EXPECT_EQ(GetLeF64(&msg[3]), static_cast<double>(row.temperature));
        EXPECT_EQ(GetLeF64(&msg[11]), row.salinity);
        EXPECT_EQ(GetLeF64(&msg[19]), row.depth);
    }
}

}  // namespace
