/*
 * Builds a list row in one pass: clock text first, then the entry with its outer line ends trimmed
 * and its inner ones joined.
 */
#include "platform/listrow.h"

#include <cstdio>

namespace {

constexpr int64_t kSecondsPerDay = 86400;

bool IsLineEnd(char ch) {
    return ch == '\r' || ch == '\n';
}

}  // namespace

std::string ListRowText(int64_t utcSeconds, const std::string& text) {
    // Floor division: a time before 1970 still gives its time of day.
    int64_t secondOfDay = utcSeconds % kSecondsPerDay;
    // The remainder keeps the sign: -1 becomes 86399, shown as 23:59:59.
    if (secondOfDay < 0) {
        secondOfDay += kSecondsPerDay;
    }
    char clock[kListRowTimeLength + 1];
    std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", static_cast<int>(secondOfDay / 3600),
                  static_cast<int>(secondOfDay / 60 % 60), static_cast<int>(secondOfDay % 60));

    size_t begin = 0;
    size_t end = text.size();
    // The end is trimmed first; text of line ends alone stops at 0, so the row is the time and a
    // space.
    while (end > 0 && IsLineEnd(text[end - 1])) {
        --end;
    }
    while (begin < end && IsLineEnd(text[begin])) {
        ++begin;
    }
    std::string row(clock);
    row.reserve(kListRowTimeLength + 1 + end - begin);
    row += ' ';
    for (size_t i = begin; i < end; ++i) {
        if (!IsLineEnd(text[i])) {
            row += text[i];
        } else if (!IsLineEnd(text[i + 1])) {  // i + 1 < end: the text ends in no line end
            // Only the last of a run writes the separator: "a\r\n\nb" becomes "a | b".
            row += " | ";
        }
    }
    return row;
}
