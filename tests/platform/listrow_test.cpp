/*
 * Compares the whole string ListRowText returns for a table of UTC seconds and entry texts, so one
 * equality covers the clock prefix, the separating space and the treatment of line ends.
 */
#include "platform/listrow.h"

#include <gtest/gtest.h>

namespace {

TEST(ListRowText, TimeOfDayThenTheEntryOnOneLine) {
    struct Row {
        const char* name;
        int64_t utcSeconds;
        std::string text;
        std::string row;
    };
    // The clock is the remainder within a day: 45296 is 12 * 3600 + 34 * 60 + 56, so 12:34:56. A
    // second before 1970 has to wrap to 23:59:59 rather than give a negative time.
    const Row rows[] = {
        {"epoch", 0, "x", "00:00:00 x"},
        {"last_second_of_a_day", 86399, "x", "23:59:59 x"},
        {"a_later_day", 1700000000, "x", "22:13:20 x"},
        {"before_1970", -1, "x", "23:59:59 x"},
        {"crlf_dropped", 45296, "$USBL1,1,2\r\n", "12:34:56 $USBL1,1,2"},
        {"lf_dropped", 45296, "ALIGN\n", "12:34:56 ALIGN"},
        {"several_line_ends_dropped", 45296, "ALIGN\r\n\r\n", "12:34:56 ALIGN"},
        {"leading_line_end_dropped", 45296, "\nALIGN", "12:34:56 ALIGN"},
        {"lines_joined", 45296, "ALIGN\r\nNAV\nGO\rNOW\n", "12:34:56 ALIGN | NAV | GO | NOW"},
        {"empty_line_inside_one_break", 45296, "A\n\nB", "12:34:56 A | B"},
        {"empty", 45296, "", "12:34:56 "},
        {"only_line_ends", 45296, "\r\n", "12:34:56 "},
        {"other_characters_kept", 45296, "a\tb \"c\"", "12:34:56 a\tb \"c\""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ListRowText(row.utcSeconds, row.text), row.row) << row.name;
    }
}

}  // namespace
