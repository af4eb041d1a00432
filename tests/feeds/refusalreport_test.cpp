#include "feeds/refusalreport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "comm/diagout.h"

namespace {

const std::string kLatitudeLine =
    "tarvel: position sentence refused (latitude beyond 90 degrees): \"$A,9512.75,N\"; not a fix";
const std::string kHemisphereLine =
    "tarvel: position sentence refused (latitude hemisphere not N or S): \"$A,4512.75,\\x1b\"; "
    "not a fix";

// One line per run of refusals, said at its first; an accepted input ends the run. Every
// refusal is counted. Each step: what came, and the lines said and the count by then.
TEST(CRefusalReport, SaysOncePerRunAndCountsEach) {
    struct Step {
        const char* text;  // null: an input that passed
        const char* why;
        size_t linesSaid;
        long long count;
    };
    const Step steps[] = {
        {nullptr, nullptr, 0, 0},
        {"$A,9512.75,N\r\n", "latitude beyond 90 degrees", 1, 1},
        {"$A,9612.75,N\r\n", "latitude beyond 90 degrees", 1, 2},
        {"$A,4512.75,\x1b\r\n", "latitude hemisphere not N or S", 1, 3},
        {nullptr, nullptr, 1, 3},
        {nullptr, nullptr, 1, 3},
        {"$A,4512.75,\x1b\r\n", "latitude hemisphere not N or S", 2, 4},
    };
    std::vector<std::string> said;
    CRefusalReport report("position sentence", "not a fix",
                          [&said](const std::string& line) { said.push_back(line); });
    int n = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE("step " + std::to_string(n++));
        if (step.text == nullptr)
            report.Accept();
        else
            report.Refuse(step.text, std::strlen(step.text), step.why);
        EXPECT_EQ(said.size(), step.linesSaid);
        EXPECT_EQ(report.Count(), step.count);
        EXPECT_EQ(report.InRun(), step.text != nullptr);
    }
    EXPECT_EQ(said, (std::vector<std::string>{kLatitudeLine, kHemisphereLine}));
}

// Without a sink of its own, the report goes to standard error through the diagnostic
// output.
TEST(CRefusalReport, SaysOnStandardErrorByDefault) {
    testing::internal::CaptureStderr();
    CRefusalReport report("position sentence", "not a fix");
    report.Refuse("$A,9512.75,N\r\n", 14, "latitude beyond 90 degrees");
    DiagFlush(20000);  // the bound only stops a broken test from hanging
    EXPECT_EQ(testing::internal::GetCapturedStderr(), kLatitudeLine + "\n");
}

}  // namespace
