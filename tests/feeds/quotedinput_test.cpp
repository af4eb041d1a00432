/*
 * Checks how QuotedInput turns raw input bytes into one line of quoted text: bytes outside
 * printable ASCII, quotes and backslashes become \x and two hex digits, one line end at the close
 * is left out, and long input is cut with a count of the rest.
 */
#include "feeds/quotedinput.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Whatever a line carries is shown as plain, printable text on one line, and never more
// than a line's worth of it.
TEST(QuotedInput, EscapesAndCuts) {
    struct Case {
        const char* name;
        // A std::string carries its own length, so a row can hold a zero byte. The line end goes
        // before the count is made: 250 bytes and "\r\n" leave 150 more after the first 100, not
        // 152.
        std::string text;
        std::string shown;
    } const cases[] = {
        {"printable text", "$USBL1,43nan,N", "\"$USBL1,43nan,N\""},
        {"line end left out", "*0001 0x10\r\n", "\"*0001 0x10\""},
        {"bare line feed left out", "*0001 0x10\n", "\"*0001 0x10\""},
        {"carriage return inside kept", "1\r2\n", "\"1\\x0d2\""},
        {"escape sequence", "\x1b]0;owned\x07\x1b[2J", "\"\\x1b]0;owned\\x07\\x1b[2J\""},
        {"bytes beyond ASCII", "\xc3\xa9\x7f\xff", "\"\\xc3\\xa9\\x7f\\xff\""},
        {"zero byte", std::string("a\0b", 3), "\"a\\x00b\""},
        {"quote and backslash", "a\"b\\c", "\"a\\x22b\\x5cc\""},
        {"empty", "", "\"\""},
        {"cut past 100 bytes", std::string(250, 'x') + "\r\n",
         "\"" + std::string(100, 'x') + "\" and 150 more bytes"},
        {"100 bytes whole", std::string(100, 'x'), "\"" + std::string(100, 'x') + "\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QuotedInput(c.text.data(), c.text.size()), c.shown);
    }
}

}  // namespace
