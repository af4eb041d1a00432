/*
 * Checks the texts that show an operator input record after it was sent. Most rows build the
 * record through Sent, while a few fill it directly to reach values the builder does not produce.
 * View turns the record into six texts and checks the item count and ids on the way, and the test
 * compares each text with its row. Marks appended to a value tell a field flagged not valid, or a
 * default salinity, from a plain value.
 */
#include "nav/opinputview.h"

#include <gtest/gtest.h>

#include <string>

#include "nav/opinput.h"

namespace {

// The member order matches both the item order in View and the braced texts in the rows, so all
// three must change together.
struct Texts {
    std::string lat, lon, depth, salinity, posQual, trackMode;
};

Texts View(const OpInput& sent, bool bSalinityMeasured) {
    OpInputViewItem items[kOpInputViewItems];
    EXPECT_EQ(BuildOpInputView(sent, bSalinityMeasured, items), kOpInputViewItems);
    // The ids are tied to positions, so a reordered view fails here and not just in the text
    // comparisons.
    const int ids[kOpInputViewItems] = {1052, 1053, 1054, 1055, 1056, 1057};
    for (int i = 0; i < kOpInputViewItems; ++i) EXPECT_EQ(items[i].id, ids[i]) << i;
    return {items[0].text, items[1].text, items[2].text,
            items[3].text, items[4].text, items[5].text};
}

// A message as MakeOpInput builds it, so the rows are records the console really sends.
OpInput Sent(const OpInput& prev, int bPos, double lat, double lon, int bDepth, double depth,
             int bSalinity, double salinity) {
    // The commands are fixed at no GPS aid, Doppler aid on and ping on, since none of the six
    // texts shows them.
    return MakeOpInput(prev, bPos, lat, lon, bDepth, depth, bSalinity, salinity, 0, 1, 1);
}

// A value the message flags not valid, as its field shows it.
std::string NotValid(const std::string& value) {
    return value + kOpNotValidMark;
}

// Every field shows what the message carried, and distinctly whether it was flagged valid.
TEST(OpInputView, WhatTheSentMessageCarried) {
    const OpInput fresh{};
    // Also serves as the previous record of the row that keeps a fix after it stops being valid.
    const OpInput fix = Sent(fresh, 1, 45.5, -30.25, 1, 12.34, 1, 33.5);
    const std::string zero = NotValid("0.0000000");
    // The mark is what separates a missing depth from a valid one at the surface, which reads 0.00
    // without it.
    const std::string noDepth = NotValid("0.00");
    const std::string noQual = NotValid("0");
    const std::string defaultSalinity = std::string("34.22") + kOpDefaultMark;
    struct Row {
        const char* name;
        OpInput sent;
        bool bSalinityMeasured;
        Texts texts;
    };
    // Depths go through whole hundredths: 12.345 is stored as 1234 and reads 12.34. At -0.05 the
    // count is -5, whose whole part is 0, so the sign must survive separately. One position count
    // is about 0.000000084 degrees and reads 0.0000001. Longitude 180.0 is stored as INT32_MIN and
    // therefore reads -180.0000000. An unflagged salinity gets the not valid mark whether or not
    // it was measured, and the track mode carries no mark in any row.
    const Row rows[] = {
        {"nothing_valid",
         Sent(fresh, 0, 0, 0, 0, 0, 0, 0),
         false,
         {zero, zero, noDepth, defaultSalinity, noQual, "0"}},
        {"everything_valid",
         fix,
         true,
         {"45.5000000", "-30.2500000", "12.34", "33.50", "20000", "0"}},
        // The record keeps the last fix: shown, and flagged not valid, so that the field
        // neither empties nor passes for a fresh fix.
        {"fix_kept_but_not_valid",
         Sent(fix, 0, 0, 0, 0, 0, 0, 0),
         false,
         {NotValid("45.5000000"), NotValid("-30.2500000"), noDepth, defaultSalinity,
          NotValid("20000"), "0"}},
        {"depth_only",
         Sent(fresh, 0, 0, 0, 1, 10.01, 0, 0),
         false,
         {zero, zero, "10.01", defaultSalinity, noQual, "0"}},
        {"depth_truncated_not_rounded",
         Sent(fresh, 0, 0, 0, 1, 12.345, 0, 0),
         false,
         {zero, zero, "12.34", defaultSalinity, noQual, "0"}},
        {"shallow_negative_depth",
         Sent(fresh, 0, 0, 0, 1, -0.05, 0, 0),
         false,
         {zero, zero, "-0.05", defaultSalinity, noQual, "0"}},
        {"negative_depth",
         Sent(fresh, 0, 0, 0, 1, -1.5, 0, 0),
         false,
         {zero, zero, "-1.50", defaultSalinity, noQual, "0"}},
        {"surface",
         Sent(fresh, 0, 0, 0, 1, 0.0, 0, 0),
         false,
         {zero, zero, "0.00", defaultSalinity, noQual, "0"}},
        {"salinity_at_the_top_of_its_range",
         Sent(fresh, 0, 0, 0, 0, 0, 1, 40.0),
         OpSalinityMeasured(1, 40.0),
         {zero, zero, noDepth, "40.00", noQual, "0"}},
        // A measured 34.22 and the default look alike but for the mark.
        {"measured_salinity_equal_to_the_default",
         Sent(fresh, 0, 0, 0, 0, 0, 1, 34.22),
         OpSalinityMeasured(1, 34.22),
         {zero, zero, noDepth, "34.22", noQual, "0"}},
        {"salinity_out_of_range_sent_as_default",
         Sent(fresh, 0, 0, 0, 0, 0, 1, 40.01),
         OpSalinityMeasured(1, 40.01),
         {zero, zero, noDepth, defaultSalinity, noQual, "0"}},
        {"south_west_pole_corner",
         Sent(fresh, 1, -90.0, -180.0, 0, 0, 0, 0),
         false,
         {"-90.0000000", "-180.0000000", noDepth, defaultSalinity, "20000", "0"}},
        {"longitude_beyond_range_shown_as_sent",
         Sent(fresh, 1, 0.0, 180.0, 0, 0, 0, 0),
         false,
         {"0.0000000", "-180.0000000", noDepth, defaultSalinity, "20000", "0"}},
        {"deepest_count",
         OpInput{kOpValidDepth | kOpValidSalinity, 0, 0, 0, INT32_MIN, 0, 3422, 0, 0},
         true,
         {zero, zero, "-21474836.48", "34.22", noQual, "0"}},
        {"record_values_beyond_the_console",
         OpInput{kOpValidPosition, 0, 1, -1, 0, 0, 65535, 65535, 255},
         true,
         {"0.0000001", "-0.0000001", noDepth, NotValid("655.35"), "65535", "255"}},
        // The longest texts fit whole.
        {"longest_texts",
         OpInput{0, 0, INT32_MIN, INT32_MIN, INT32_MIN, 0, 65535, 65535, 255},
         false,
         {NotValid("-180.0000000"), NotValid("-180.0000000"), NotValid("-21474836.48"),
          NotValid("655.35"), NotValid("65535"), "255"}},
    };
    for (const Row& row : rows) {
        // Names the row for failures inside View as well, whose own checks do not know which row
        // they serve.
        SCOPED_TRACE(row.name);
        const Texts t = View(row.sent, row.bSalinityMeasured);
        EXPECT_EQ(t.lat, row.texts.lat);
        EXPECT_EQ(t.lon, row.texts.lon);
        EXPECT_EQ(t.depth, row.texts.depth);
        EXPECT_EQ(t.salinity, row.texts.salinity);
        EXPECT_EQ(t.posQual, row.texts.posQual);
        EXPECT_EQ(t.trackMode, row.texts.trackMode);
    }
}

}  // namespace
