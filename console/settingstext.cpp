#include "console/settingstext.h"

#include <algorithm>
#include <cstdio>

size_t EditDistance(std::string_view a, std::string_view b, size_t cap) {
    // Three rows of the table: row[j] is the distance between the first i bytes of a and
    // the first j of b; before and beforeThat hold it for i - 1 and i - 2.
    std::vector<size_t> beforeThat(b.size() + 1), before(b.size() + 1), row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        beforeThat.swap(before);
        before.swap(row);
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            row[j] = std::min(
                {before[j] + 1, row[j - 1] + 1, before[j - 1] + (a[i - 1] != b[j - 1] ? 1 : 0)});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                row[j] = std::min(row[j], beforeThat[j - 2] + 1);
        }
        // No cell of a later row is below the least of the two rows before it (a swap
        // reaches back two): once both are above the cap, so is the distance.
        if (*std::min_element(row.begin(), row.end()) > cap &&
            *std::min_element(before.begin(), before.end()) > cap)
            return cap + 1;
    }
    return row[b.size()];
}

std::string NearestName(std::string_view word, const std::vector<std::string>& names) {
    if (word.size() > kNearestMaxWord)
        return {};
    std::string nearest;
    size_t best = SIZE_MAX;
    for (const std::string& name : names) {
        // The distance is at least the difference of the lengths: a word too long or too
        // short for the name is passed over without the table.
        const size_t limit = std::max<size_t>(2, name.size() / 3);
        const size_t longer = std::max(word.size(), name.size());
        const size_t shorter = std::min(word.size(), name.size());
        if (longer - shorter > limit)
            continue;
        const size_t d = EditDistance(word, name, limit);
        if (d < best && d <= limit) {
            best = d;
            nearest = name;
        }
    }
    return nearest;
}

std::string JoinNames(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) {
        if (!out.empty())
            out += ", ";
        out += name;
    }
    return out;
}

std::string_view StripTrailingComment(std::string_view line) {
    for (size_t i = 1; i < line.size(); ++i) {
        if ((line[i] == '#' || line[i] == ';') && (line[i - 1] == ' ' || line[i - 1] == '\t'))
            return line.substr(0, i);
    }
    return line;
}
