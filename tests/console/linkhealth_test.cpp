/*
 * Walks link-health objects through openings, deliveries and failures at chosen instants and
 * checks the state, colour, word and summary that come out. The instants are passed in as
 * arguments, so no test sleeps and a limit can be tried to the millisecond. An object keeps its
 * history, so the order of calls matters: the same failure shows another colour before the first
 * opening than after it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "console/clrbutton.h"
#include "console/linkshown.h"

namespace {

using Clock = CLinkHealth::Clock;
using std::chrono::milliseconds;

// An hour past the clock's epoch, so that At(0) differs from a default-constructed time point.
const Clock::time_point kT0 = Clock::time_point(std::chrono::hours(1));

Clock::time_point At(int ms) {
    return kT0 + milliseconds(ms);
}

// What happens to a link, step by step, and the state and colour it shows after each.
struct Step {
    std::function<void(CLinkHealth&)> act;
    int atMs;  // when the state is judged
    ELinkState state;
    RgbColour colour;
};

TEST(LinkHealth, StatesAndColoursAsTheLinkGoes) {
    struct Row {
        const char* name;
        bool bInput;
        std::vector<Step> steps;
    };
    const auto opened = [](int ms) { return [ms](CLinkHealth& h) { h.Opened(At(ms)); }; };
    const auto delivered = [](int ms) { return [ms](CLinkHealth& h) { h.Delivered(At(ms)); }; };
    const auto failed = [](int ms) { return [ms](CLinkHealth& h) { h.Failed(At(ms), "gone"); }; };
    const auto nothing = [](CLinkHealth&) {};
    // With the limit of 1000 ms set below, a link opened at 0 is still live at 1000 and silent at
    // 1001. A delivery at 1500 starts the count afresh: 2400 is 900 ms later and live, 2600 is
    // 1100 ms later and silent. The last two rows make the same calls with bInput the other way
    // round: a delivery after a failure revives an output but not an input.
    const Row rows[] = {
        {"never opened", true, {{nothing, 0, ELinkState::Closed, CLR_LINK_CLOSED}}},
        {"a press that fails leaves it red",
         true,
         {{failed(0), 0, ELinkState::Failed, CLR_LINK_CLOSED}}},
        {"connecting for the first time is red, then green",
         false,
         {{[](CLinkHealth& h) { h.Connecting(At(0)); }, 0, ELinkState::Connecting, CLR_LINK_CLOSED},
          {opened(10), 10, ELinkState::Live, CLR_LINK_OPEN}}},
        {"input silent past its limit, live again on the next frame",
         true,
         {{opened(0), 1000, ELinkState::Live, CLR_LINK_OPEN},
          {nothing, 1001, ELinkState::Silent, CLR_LINK_AMBER},
          {delivered(1500), 1500, ELinkState::Live, CLR_LINK_OPEN},
          {nothing, 2400, ELinkState::Live, CLR_LINK_OPEN},
          {nothing, 2600, ELinkState::Silent, CLR_LINK_AMBER}}},
        {"an output given a limit goes silent past it too, live again with its next send",
         false,
         {{opened(0), 1000, ELinkState::Live, CLR_LINK_OPEN},
          {nothing, 1001, ELinkState::Silent, CLR_LINK_AMBER},
          {delivered(1500), 1500, ELinkState::Live, CLR_LINK_OPEN}}},
        {"lost after working: amber, and never red again",
         true,
         {{opened(0), 0, ELinkState::Live, CLR_LINK_OPEN},
          {failed(100), 100, ELinkState::Failed, CLR_LINK_AMBER},
          {[](CLinkHealth& h) { h.Connecting(At(200)); }, 200, ELinkState::Connecting,
           CLR_LINK_AMBER},
          {opened(300), 300, ELinkState::Live, CLR_LINK_OPEN}}},
        {"an output whose sends failed works again when one goes out",
         false,
         {{opened(0), 0, ELinkState::Live, CLR_LINK_OPEN},
          {failed(10), 10, ELinkState::Failed, CLR_LINK_AMBER},
          {delivered(20), 20, ELinkState::Live, CLR_LINK_OPEN}}},
        {"an input that failed stays failed until it is open again",
         true,
         {{opened(0), 0, ELinkState::Live, CLR_LINK_OPEN},
          {failed(10), 10, ELinkState::Failed, CLR_LINK_AMBER},
          {delivered(20), 20, ELinkState::Failed, CLR_LINK_AMBER}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new object for each row but one object for all its steps, so a step is judged on top
        // of the history the earlier ones left.
        CLinkHealth health("frames", row.bInput, milliseconds(1000));
        for (size_t i = 0; i < row.steps.size(); ++i) {
            const Step& step = row.steps[i];
            step.act(health);
            EXPECT_EQ(health.State(At(step.atMs)), step.state) << "step " << i;
            EXPECT_EQ(LinkColour(health, At(step.atMs)), step.colour) << "step " << i;
        }
    }
}

// A link given no silence limit (an output whose peer sends at its own pace) never goes
// silent, however long it sends nothing.
TEST(LinkHealth, WithoutALimitNeverSilent) {
    CLinkHealth health("datagrams", false);
    health.Opened(At(0));
    // Having no limit is expressed as the latest instant the clock can hold, which the hour that
    // passes below cannot reach.
    EXPECT_EQ(health.SilentAfter(), Clock::time_point::max());
    EXPECT_EQ(health.State(At(3600 * 1000)), ELinkState::Live);
}

// The depth and CTD feeds share a button: it shows the worse of the two.
TEST(LinkHealth, ButtonOfTwoLinksShowsTheWorse) {
    enum EHow { kNever, kLive, kLost };
    struct Row {
        EHow a, b;
        RgbColour colour;
        const char* word;
    };
    // A live link beside one never opened gives amber, while the word is that of the worse link.
    // In the word a failure outranks a closed link, as kLost with kNever shows.
    const Row rows[] = {
        {kNever, kNever, CLR_LINK_CLOSED, "closed"}, {kLive, kLive, CLR_LINK_OPEN, "live"},
        {kLive, kNever, CLR_LINK_AMBER, "closed"},   {kNever, kLive, CLR_LINK_AMBER, "closed"},
        {kLive, kLost, CLR_LINK_AMBER, "failed"},    {kLost, kNever, CLR_LINK_AMBER, "failed"},
        {kLost, kLost, CLR_LINK_AMBER, "failed"},
    };
    for (const Row& row : rows) {
        CLinkHealth a("lines", true, milliseconds(2000));
        CLinkHealth b("records", true, milliseconds(5000));
        // The pairs hold pointers, so the calls reach a and b themselves although each pair is
        // copied. kLost passes both conditions below: the link opens at 0 and fails at 1, since
        // one that failed without ever opening would count as red.
        for (auto [how, pHealth] : {std::pair{row.a, &a}, std::pair{row.b, &b}}) {
            if (how != kNever)
                pHealth->Opened(At(0));
            if (how == kLost)
                pHealth->Failed(At(1), "reset");
        }
        // 10 ms is far inside both silence limits, so silence plays no part in the result.
        EXPECT_EQ(LinkColour(a, b, At(10)), row.colour) << row.a << " " << row.b;
        EXPECT_STREQ(LinkWord(a, b, At(10)), row.word) << row.a << " " << row.b;
    }
}

TEST(LinkHealth, FiguresAndSummary) {
    CLinkHealth health("lines", true, milliseconds(2000));
    EXPECT_LT(health.SecondsSinceDelivery(At(0)), 0.0) << "never delivered";
    health.Opened(At(0));
    health.Delivered(At(100), 3);
    health.ChecksumErrors(1);
    health.Failed(At(200), "Connection reset by peer");
    health.Reconnected();
    EXPECT_EQ(health.Count(), 3);
    // Counted from the delivery at 100, not from the failure at 200: 1100 - 100 is 1000 ms.
    EXPECT_DOUBLE_EQ(health.SecondsSinceDelivery(At(1100)), 1.0);
    EXPECT_EQ(LinkSummary("depth feed", health, At(1100)),
              "depth feed: failed, last 1.0 s ago, 3 lines, 1 checksum errors, 1 reconnects\n"
              "last error: Connection reset by peer");
    health.Opened(At(1200));
    EXPECT_EQ(health.LastError(), "") << "the error is over once the link is open again";
}

}  // namespace
