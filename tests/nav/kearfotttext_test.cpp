/*
 * Checks how KeepKearfottText turns a payload into a C string: the last payload byte is dropped, a
 * newline takes its place when asked for, and a terminator follows. The same message ID is used
 * with and without the newline, so the flag decides.
 */
#include "nav/kearfotttext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/nav/navtestutil.h"

namespace {

TEST(KeepKearfottText, DropsTheLastByteAndStaysTerminated) {
    struct Row {
        const char* name;
        bool bNewline;
        Bytes payload;
        std::string text;  // up to the terminator
        int newlineAt;     // place of a newline behind the terminator, or -1
    };
    const std::string x254(254, 'x');
    // Literals with a 0 inside need the explicit length, or the string would stop at it. At count
    // 255 the result is 254 characters, the newline and the terminator, 256 bytes in all.
    const Row rows[] = {
        {"ALIGN with its terminator", true, TextBytes(std::string("ALIGN\0", 6)), "ALIGN\n", -1},
        {"early 0 hides the newline", true, TextBytes(std::string("AB\0DE\0", 6)), "AB", 5},
        {"last byte dropped even when it is text", true, TextBytes("ABC"), "AB\n", -1},
        {"count 0 still ends with a newline", true, {}, "\n", -1},
        {"count 1 is just the newline", true, {'Q'}, "\n", -1},
        {"count 255 fills the buffer exactly", true, TextBytes(x254 + "y"), x254 + "\n", -1},
        {"no newline for the other texts", false, TextBytes(std::string("HELLO\0", 6)), "HELLO",
         -1},
        {"unterminated payload is terminated", false, TextBytes("ABC"), "AB", -1},
        {"count 0 gives the empty text", false, {}, "", -1},
        {"count 255 without newline", false, TextBytes(x254 + "y"), x254, -1},
    };
    for (const Row& r : rows) {
        // Stale text from an earlier, longer message must not show through.
        char text[kKearfottTextSize];
        std::memset(text, 'Z', sizeof(text));
        KeepKearfottText(MakeMsg(kTextMsg9Id, r.payload), r.bNewline, text);
        // The fill holds no 0, so this must pass before std::string may scan the buffer.
        ASSERT_NE(std::memchr(text, '\0', sizeof(text)), nullptr) << r.name;
        EXPECT_EQ(std::string(text), r.text) << r.name;
        if (r.newlineAt >= 0) {
            // std::string stops at the first 0, so this newline is looked up by index: A, B, 0, D,
            // E, newline.
            EXPECT_EQ(text[r.newlineAt], '\n') << r.name;
        }
    }
}

}  // namespace
