// Numbered diagnostic lines, for tests that make streams drop some of them.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

inline std::string NumberedLine(int i) {
    char text[32];
    std::snprintf(text, sizeof text, "line %05d\n", i);
    return text;
}

// Checks that `text` holds `lines` numbered lines (0 on) in order, each either written or counted
// by a "(N diagnostic lines dropped)" line at its place, then `tail`. Returns the lines
// counted as dropped, or -1 after a failure.
inline long long CheckLinesOrCounted(const std::string& text, int lines, const std::string& tail) {
    long long counted = 0;  // by counts since the last written line
    long long total = 0;
    int next = 0;
    size_t at = 0;
    while (at < text.size() && text.compare(at, std::string::npos, tail) != 0) {
        const size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            ADD_FAILURE() << "unterminated text at " << at;
            return -1;
        }
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        long long count = 0;
        int index = 0;
        if (std::sscanf(line.c_str(), "(%lld diagnostic lines dropped)", &count) == 1) {
            counted += count;
            total += count;
            continue;
        }
        if (std::sscanf(line.c_str(), "line %d", &index) != 1 || index - next != counted) {
            ADD_FAILURE() << "'" << line << "' after line " << next - 1 << " and a count of "
                          << counted;
            return -1;
        }
        next = index + 1;
        counted = 0;
    }
    EXPECT_EQ(lines - next, counted) << "lines dropped at the end are counted";
    EXPECT_EQ(text.substr(at), tail);
    return total;
}
