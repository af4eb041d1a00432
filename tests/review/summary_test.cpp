// The summary: runs, gaps, modes, flags, depth, track length and texts of logs made from
// known records, and each log's damage and cut frame.
#include "review/summary.h"

#include <gtest/gtest.h>

#include <cmath>

#include "nav/navdisplay.h"
#include "sim/navigatorscript.h"
#include "tests/review/reviewfixture.h"

namespace {

using namespace reviewtest;

// Builds logs with known contents, passes them through ReadLogs into a CSummary, and checks both
// the figures it holds and the text FormatSummary makes of them. End() is called after the last
// log and before the results are read. The per-log tallies from ReadLogs go to FormatSummary
// beside the summary, since damage and cut frames belong to a log while runs may span several.
// Expected values come from a second walk over the model, or from frame sizes and counters worked
// out by hand.
std::vector<uint8_t> TextFrame(const char* text) {
    return Frame(7, reinterpret_cast<const uint8_t*>(text), std::strlen(text) + 1);
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(Summary, DistanceOnTheEllipsoid) {
    struct Row {
        const char* name;
        double lat1, lon1, lat2, lon2;  // degrees
        double metres;
        // The greatest error allowed, in metres; it differs by row because the distances run from
        // zero to nearly two kilometres.
        double within;
    };
    const Row rows[] = {
        {"a_minute_of_latitude_at_45", 44.99166667, 3.0, 45.00833333, 3.0, 1852.25, 0.1},
        {"a_thousandth_of_longitude_on_the_equator", 0.0, 10.0, 0.0, 10.001, 111.32, 0.01},
        {"across_the_date_line", 0.0, 179.9999, 0.0, -179.9999, 22.264, 0.01},
        {"nowhere", 43.0, 5.0, 43.0, 5.0, 0.0, 1e-9},
    };
    // Degrees in one count of a 32-bit angle: 45 degrees is 536870912 counts. Exactly +180 would
    // be 2147483648, one more than int32_t holds, so the date line row stays at 179.9999.
    const double count = 180.0 / 2147483648.0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto c = [&](double deg) { return static_cast<int32_t>(std::llround(deg / count)); };
        EXPECT_NEAR(CountsDistanceMetres(c(row.lat1), c(row.lon1), c(row.lat2), c(row.lon2)),
                    row.metres, row.within);
    }
}

// Ten minutes of the model navigator: one run, its modes as the navigator aligned, the
// share of the DVL flag, the largest depth and the length of the way the vehicle went.
TEST(Summary, ModelDive) {
    const double seconds = 600.0;
    CSummary summary;
    const std::vector<LogTally> logs = ReadLogs({ModelLog(seconds)}, summary);
    summary.End();
    ASSERT_EQ(summary.Runs().size(), 1u);
    const RunSummary& run = summary.Runs()[0];
    EXPECT_EQ(run.navMessages, 15000u);
    EXPECT_EQ(run.gaps, 0u);
    // No rounding is allowed at the start: 21600 s times 16384 is the whole number 353894400.
    EXPECT_EQ(run.startCounts, std::llround(kSixAm * 16384));
    // 15000 messages at 25 Hz span 14999 steps of 0.04 s, so the run ends at 599.96 s and not at
    // 600.
    EXPECT_NEAR((run.endCounts - run.startCounts) / 16384.0, seconds - 0.04, 1e-3);

    // A second model with the same arguments as the one in ModelLog, so its states can stand as
    // the truth for what the log recorded.
    const CModelLog model(43.0, 5.0, 25.0, kSixAm);
    double path = 0.0;
    double deepest = 0.0;
    uint64_t locked = 0;
    double modeSeconds[kModeSlots] = {};
    // Starting from the state at time zero makes the first step of the path zero long.
    VehicleState before = model.Model().At(0.0);
    for (int k = 0; k < 15000; ++k) {
        const VehicleState st = model.Model().At(k / 25.0);
        path += std::hypot(st.north - before.north, st.east - before.east);
        deepest = std::max(deepest, st.depth);
        locked += DvlLockedAt(st);
        // A mode is credited with the time from its message to the next one. The last message has
        // none after it, so it adds nothing and the modes sum to 599.96 s.
        if (k < 14999)
            modeSeconds[NavigatorModeAt(k / 25.0)] += 0.04;
        before = st;
    }
    EXPECT_NEAR(run.trackMetres, path, path * 0.002);
    // Just over half a centimetre, the most that rounding a depth to whole centimetres can move
    // it.
    EXPECT_NEAR(run.deepestCm / 100.0, deepest, 0.006);
    EXPECT_EQ(run.flagMessages[7], locked) << "Valid DVL, the last flag";
    for (int slot = 0; slot < kModeSlots; ++slot)
        EXPECT_NEAR(run.modeCounts[slot] / 16384.0, modeSeconds[slot], 0.002) << slot;
    // One DVL record for five navigation messages: 5 Hz over 600 s.
    EXPECT_EQ(run.dvlRecords, 3000u);

    ASSERT_EQ(summary.Texts().size(), 6u);
    EXPECT_EQ(summary.Texts()[0].text, "Coarse Stat Align");
    // A text frame has no time of its own here, so it takes that of the navigation message that
    // follows; the first text therefore sits at the run's very start.
    EXPECT_EQ(summary.Texts()[0].timeCounts, run.startCounts) << "at the message after it";
    EXPECT_EQ(summary.Texts()[5].text, "Aided Navigation");
    EXPECT_NEAR((summary.Texts()[5].timeCounts - run.startCounts) / 16384.0, 3.0, 1e-3);

    // Without a date, times are written as times of the day. The mode shares below are of 599.96
    // s: 596.96 s from the third second on is 99.5 %.
    const std::string text = FormatSummary(summary, logs, std::nullopt);
    EXPECT_TRUE(Has(text, "run 1 (begins in log 1): 06:00:00.000 to 06:09:59.960, 599.960 s\n"))
        << text;
    EXPECT_TRUE(Has(text, "  navigation messages: 15000; counter gaps: 0\n")) << text;
    EXPECT_TRUE(
        Has(text, "  time in each mode:\n    Coarse Stat Align                0.600 s   0.1 %\n"))
        << text;
    EXPECT_TRUE(Has(text, "\n    Aided Navigation               596.960 s  99.5 %\n")) << text;
    EXPECT_TRUE(Has(text, "share of messages with each status flag set:\n    Open > 1 min "))
        << text;
    EXPECT_TRUE(Has(text, "  run 1, 06:00:03.000: Aided Navigation\n")) << text;
    EXPECT_TRUE(Has(text, "  damage: none\n  cut frame at the end: none\n")) << text;
}

// Two logs given together: damage at the start, in the middle and at the end, a counter
// gap, a run that goes on into the second log, a new run there when the counter goes
// back, and a frame cut at the second log's end.
TEST(Summary, RunsGapsAndDamageOverTwoLogs) {
    std::vector<uint8_t> first = Bytes("\x01\x02\x03");  // damage at the start
    // Six bytes of payload with the closing zero and four of framing make 10 bytes; a navigation
    // frame takes 50.
    Append(first, TextFrame("ALIGN"));
    for (uint16_t k = 0; k < 10; ++k) Append(first, NavFrame(k, 100.0 + k / 25.0));
    Append(first, Bytes("noise"));  // damage in the middle
    // Counters 10 to 14 are left out, which makes the gap of five lost messages. The time moves on
    // with the counter, so the run does not break.
    for (uint16_t k = 15; k < 20; ++k) Append(first, NavFrame(k, 100.0 + k / 25.0));
    // ReadLogs gives each log its own reader, so these two bytes are not joined to the start of
    // the second log.
    Append(first, Bytes("\xAA\x01"));  // a frame begun at the end: cut

    std::vector<uint8_t> second;
    // Counter 20 follows 19 across the two logs, and the shared decoder keeps run 1 going. Its
    // largest depth, 5024 cm, comes from counter 24 here.
    for (uint16_t k = 20; k < 25; ++k)
        Append(second, NavFrame(k, 100.0 + k / 25.0, 513000000, 5000 + k));
    Append(second, TextFrame("RESTART"));
    // The time still goes forward, from 100.96 to 101.12 s, so the fall of the counter from 24 to
    // 3 is what begins run 2.
    for (uint16_t k = 3; k < 8; ++k) Append(second, NavFrame(k, 101.0 + k / 25.0));  // back
    Append(second, Bytes("end"));  // damage at the end
    Append(second, TextFrame("BYE"));
    const std::vector<uint8_t> nav = NavFrame(8, 101.0 + 8 / 25.0);
    Append(second, std::vector<uint8_t>(nav.begin(), nav.begin() + 30));

    CSummary summary;
    const std::vector<LogTally> logs = ReadLogs({first, second}, summary);
    summary.End();

    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0].bytes, first.size());
    EXPECT_EQ(logs[0].framesById[1], 15u);
    EXPECT_EQ(logs[0].damageStretches, 2u);
    ASSERT_EQ(logs[0].damageListed.size(), 2u);
    EXPECT_EQ(logs[0].damageListed[0].offset, 0u);
    EXPECT_EQ(logs[0].damageListed[0].length, 3u);
    // 3 bytes of damage, a text frame of 10 and ten navigation frames of 50 put the second stretch
    // at offset 513.
    EXPECT_EQ(logs[0].damageListed[1].offset, 3u + 10u + 10u * 50u);
    EXPECT_EQ(logs[0].damageListed[1].length, 5u);
    ASSERT_TRUE(logs[0].cut.has_value());
    EXPECT_EQ(logs[0].cut->offset, first.size() - 2);
    EXPECT_EQ(logs[0].cut->have, 2u);
    // Zero stands for a length not yet known: the log ends before the frame's byte count. The
    // second log's cut frame has that byte, so its need is 50.
    EXPECT_EQ(logs[0].cut->need, 0u);
    // The cut frame is reported apart and not counted as damage; the three bytes of "end" are the
    // one stretch.
    EXPECT_EQ(logs[1].damageStretches, 1u);
    EXPECT_EQ(logs[1].damageListed[0].length, 3u);
    ASSERT_TRUE(logs[1].cut.has_value());
    EXPECT_EQ(logs[1].cut->have, 30u);
    EXPECT_EQ(logs[1].cut->need, 50u);

    ASSERT_EQ(summary.Runs().size(), 2u);
    const RunSummary& one = summary.Runs()[0];
    EXPECT_EQ(one.log, 0u);
    EXPECT_EQ(one.navMessages, 20u);
    EXPECT_EQ(one.gaps, 1u);
    EXPECT_EQ(one.lost, 5u);
    ASSERT_EQ(one.gapsListed.size(), 1u);
    EXPECT_EQ(one.gapsListed[0].counterBefore, 9u);
    EXPECT_EQ(one.deepestCm, 5024);
    const RunSummary& two = summary.Runs()[1];
    EXPECT_EQ(two.log, 1u);
    EXPECT_EQ(two.navMessages, 5u);
    EXPECT_EQ(summary.Total().navMessages, 25u);

    ASSERT_EQ(summary.Texts().size(), 3u);
    EXPECT_EQ(summary.Texts()[1].run, 2u) << "RESTART goes with the run after it";
    // No whole navigation message follows BYE, so it keeps the time of the last one, counter 7 at
    // 101.28 s, and is written as "after" it.
    EXPECT_TRUE(summary.Texts()[2].bAfterLastNav);

    // Days since 1970-01-01 for 2026-12-16. With a day given, times are written with date and Z.
    const std::string text = FormatSummary(summary, logs, int64_t{20803});
    EXPECT_TRUE(Has(text,
                    "  damage: 8 bytes that make no frame, in 2 stretches\n"
                    "    at offset 0: 3 bytes\n    at offset 513: 5 bytes\n"))
        << text;
    EXPECT_TRUE(Has(text, "  cut frame at the end: at offset " + std::to_string(first.size() - 2) +
                              ", 2 bytes (its length was not written)\n"))
        << text;
    EXPECT_TRUE(Has(text, "cut frame at the end: at offset " + std::to_string(second.size() - 30) +
                              ", 30 of its 50 bytes\n"))
        << text;
    EXPECT_TRUE(Has(text,
                    "counter gaps: 1, 5 messages lost\n    after counter 9, before "
                    "2026-12-16T00:01:40.600Z: 5 lost\n"))
        << text;
    EXPECT_TRUE(Has(text, "  run 2, after 2026-12-16T00:01:41.280Z: BYE\n")) << text;
    EXPECT_TRUE(Has(text, "all runs: 2 runs, ")) << text;
}

// However many runs and texts, the summary's memory stays bounded: the listed ones are
// capped and the rest counted.
TEST(Summary, ListsAreCapped) {
    std::vector<uint8_t> log;
    // Runs are one second apart going down from 1000 s, so this number must stay at or below 1001
    // or the time handed to NavFrame turns negative.
    const int runs = static_cast<int>(CSummary::kRunsListed) + 20;
    for (int r = 0; r < runs; ++r) {
        Append(log, TextFrame("X"));
        // The counter repeats, which alone begins no run; the falling time does it.
        Append(log, NavFrame(5, 1000.0 - r));  // time goes back: a new run each
    }
    CSummary summary;
    const std::vector<LogTally> logs = ReadLogs({log}, summary);
    summary.End();
    EXPECT_EQ(summary.Runs().size(), CSummary::kRunsListed);
    EXPECT_EQ(summary.RunsNotListed(), 20u);
    // The total still counts each run, listed or not.
    EXPECT_EQ(summary.Total().number, static_cast<uint64_t>(runs));
    EXPECT_EQ(summary.Texts().size(), CSummary::kTextsListed);
    // There is one text per run, so the same excess of 20 holds only while both caps are equal.
    EXPECT_EQ(summary.TextsNotListed(), 20u);
    const std::string text = FormatSummary(summary, logs, std::nullopt);
    EXPECT_TRUE(Has(text, "and 20 more runs, not listed")) << text;
    EXPECT_TRUE(Has(text, "and 20 more texts, not listed")) << text;
}

}  // namespace
