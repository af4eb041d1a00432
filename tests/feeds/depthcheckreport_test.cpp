#include "feeds/depthcheckreport.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "comm/diagout.h"

namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

const std::string kOutside407 =
    "tarvel: pressure depth -407 m is outside -50 to 12000 m; not used for aiding or relayed";
const std::string kNotFinite =
    "tarvel: pressure depth nan is not a finite number; not used for aiding or relayed";
const std::string kOutside13000 =
    "tarvel: pressure depth 13000 m is outside -50 to 12000 m; not used for aiding or relayed";

// One line is said per run of implausible depths, whatever their kind; a plausible depth
// ends the run. Each step: the depth checked and the lines said by then.
TEST(CDepthCheckReport, SaysOncePerRunOfImplausibleDepths) {
    struct Step {
        double metres;
        EDepthCheck check;
        size_t linesSaid;
        long long implausible;
    };
    const Step steps[] = {
        {10.0, EDepthCheck::Plausible, 0, 0},     {-407.0, EDepthCheck::OutOfRange, 1, 1},
        {-407.0, EDepthCheck::OutOfRange, 1, 2},  {kNan, EDepthCheck::NotFinite, 1, 3},
        {11.0, EDepthCheck::Plausible, 1, 3},     {12.0, EDepthCheck::Plausible, 1, 3},
        {kNan, EDepthCheck::NotFinite, 2, 4},     {13.0, EDepthCheck::Plausible, 2, 4},
        {13000.0, EDepthCheck::OutOfRange, 3, 5},
    };
    std::vector<std::string> said;
    CDepthCheckReport report([&said](const std::string& line) { said.push_back(line); });
    int n = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE("step " + std::to_string(n++));
        EXPECT_EQ(report.Check(step.metres), step.check);
        EXPECT_EQ(said.size(), step.linesSaid);
        EXPECT_EQ(report.ImplausibleCount(), step.implausible);
        EXPECT_EQ(report.InImplausibleRun(), step.check != EDepthCheck::Plausible);
    }
    EXPECT_EQ(said, (std::vector<std::string>{kOutside407, kNotFinite, kOutside13000}));
}

TEST(CDepthCheckReport, ImplausibleFirstDepthIsSaid) {
    std::vector<std::string> said;
    CDepthCheckReport report([&said](const std::string& line) { said.push_back(line); });
    EXPECT_EQ(report.Check(kNan), EDepthCheck::NotFinite);
    EXPECT_EQ(said, std::vector<std::string>{kNotFinite});
}

// A line whose number is garbled is refused with the implausible depths: counted with
// them, and part of the same run, so a sensor gone wrong in both ways is said once.
TEST(CDepthCheckReport, GarbledLinesShareTheRunOfImplausibleDepths) {
    std::vector<std::string> said;
    CDepthCheckReport report([&said](const std::string& line) { said.push_back(line); });
    const std::string hex = "*0001 0x10\r\n";
    report.RefuseLine(hex.data(), hex.size(), "more than a number on its line");
    EXPECT_EQ(report.Check(-407.0), EDepthCheck::OutOfRange);
    EXPECT_TRUE(report.InImplausibleRun());
    EXPECT_EQ(report.Check(10.0), EDepthCheck::Plausible);
    EXPECT_FALSE(report.InImplausibleRun());
    EXPECT_EQ(report.Check(kNan), EDepthCheck::NotFinite);
    report.RefuseLine(hex.data(), hex.size(), "more than a number on its line");
    EXPECT_EQ(report.ImplausibleCount(), 4);
    EXPECT_EQ(said, (std::vector<std::string>{
                        "tarvel: pressure depth line refused (more than a number on its line): "
                        "\"*0001 0x10\"; not used for aiding or relayed",
                        kNotFinite}));
}

// Without a sink of its own, the report goes to standard error through the diagnostic
// output.
TEST(CDepthCheckReport, SaysOnStandardErrorByDefault) {
    testing::internal::CaptureStderr();
    CDepthCheckReport report;
    report.Check(-407.0);
    DiagFlush(20000);  // the bound only stops a broken test from hanging
    EXPECT_EQ(testing::internal::GetCapturedStderr(), kOutside407 + "\n");
}

}  // namespace
