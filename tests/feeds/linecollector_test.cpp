/*
 * Runs CollectLine on a scripted source and checks its three results: the length returned, the
 * text in the buffer and the bytes left unread. The table covers lines in pieces, a peer that goes
 * away, lines at the size limit and noise before the start byte. Whatever the reason for having no
 * line, the expected return is 0.
 */
#include "feeds/linecollector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/feeds/scriptedsource.h"

namespace {

// A line of exactly `length` bytes: `start`, filler, "\r\n".
std::string LineOfLength(char start, int length) {
    // `length` must be at least 3, for the start byte and the line end; a smaller one would turn
    // into a huge filler count.
    return std::string(1, start) + std::string(length - 3, '7') + "\r\n";
}

struct CollectCase {
    const char* name;
    std::vector<std::string> chunks;  // each arrives after the previous one is used up
    bool bGoneAtEnd;
    // Size of the buffer, terminating zero included, so the longest line that fits is cap - 1
    // bytes.
    int cap;
    char start;
    std::string line;    // empty: no line
    std::string unread;  // left for the next call
};

TEST(CollectLine, AssemblesOneLineOrNothing) {
    const std::string depth = "*0001 1.97\r\n";
    const std::string depth2 = "*0001 2.97\r\n";
    const std::string fix = "$USBL1,120000,4512.75,N,00330.5,W,1,2,3,4,5,6\r\n";
    const std::string noise(kMaxHuntBytes - 1, 'x');
    const CollectCase cases[] = {
        {"whole line", {depth}, false, 40, '*', depth, ""},
        {"bytes before the start byte are dropped", {"97\r\n" + depth}, false, 40, '*', depth, ""},
        {"rest of the line arrives later", {"*0001 1.", "97\r\n"}, false, 40, '*', depth, ""},
        {"one byte at a time",
         {"*", "0", "0", "0", "1", " ", "1", ".", "9", "7", "\r", "\n"},
         false,
         40,
         '*',
         depth,
         ""},
        {"nothing queued", {}, false, 40, '*', "", ""},
        {"hunt does not wait for a start byte", {"abc", depth}, false, 40, '*', "", depth},
        {"line that stops", {"*0001 1.9"}, false, 40, '*', "", ""},
        {"peer gone mid-line", {"*0001 1.9"}, true, 40, '*', "", ""},
        {"peer gone before anything", {}, true, 40, '*', "", ""},
        {"two lines in one read", {depth + depth2}, false, 40, '*', depth + depth2, ""},
        {"line and the start of the next",
         {depth + "*0001 2.", "97\r\n"},
         false,
         40,
         '*',
         depth + depth2,
         ""},
        {"39 bytes read", {LineOfLength('*', 39)}, false, 40, '*', LineOfLength('*', 39), ""},
        {"40 bytes dropped", {LineOfLength('*', 40)}, false, 40, '*', "", ""},
        {"reads stop at the cap", {LineOfLength('*', 45)}, false, 40, '*', "", "777\r\n"},
        {"noise below the hunt bound", {noise + depth}, false, 40, '*', depth, ""},
        {"noise at the hunt bound", {noise + "x" + depth}, false, 40, '*', "", depth},
        {"sentence", {"\n" + fix}, false, 256, '$', fix, ""},
        {"255-byte sentence read",
         {LineOfLength('$', 255)},
         false,
         256,
         '$',
         LineOfLength('$', 255),
         ""},
        {"256-byte sentence dropped", {LineOfLength('$', 256)}, false, 256, '$', "", ""},
    };
    for (const CollectCase& c : cases) {
        SCOPED_TRACE(c.name);
        CScriptedSource src(c.chunks, c.bGoneAtEnd);
        // Filled with '#' because a vector of zeros would let the terminator check pass even if
        // CollectLine wrote no zero.
        std::vector<char> buf(c.cap, '#');
        const int n = CollectLine(src, buf.data(), c.cap, c.start, 1000);
        EXPECT_EQ(n, static_cast<int>(c.line.size()));
        if (n > 0) {
            EXPECT_EQ(std::string(buf.data(), n), c.line);
            EXPECT_EQ(buf[n], '\0');
        }
        // Checked for failed cases as well, since bytes taken or left by mistake would change what
        // the next call finds.
        EXPECT_EQ(src.Unread(), c.unread);
    }
}

}  // namespace
