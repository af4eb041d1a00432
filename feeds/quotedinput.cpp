/*
 * Trims one line end, cuts the rest to the limit, then escapes it.
 */
#include "feeds/quotedinput.h"

#include <algorithm>
#include <string_view>

#include "comm/shownbytes.h"

std::string QuotedInput(const char* text, size_t length) {
    if (length > 0 && text[length - 1] == '\n')
        --length;
    if (length > 0 && text[length - 1] == '\r')
        --length;
    const size_t shown = std::min(length, kQuotedInputBytes);
    std::string out = "\"";
    AppendShownBytes(out, std::string_view(text, shown), "\"");
    out += '"';
    // Counts input bytes after the trim, not escaped ones: 130 bytes ending in "\r\n" give 100
    // shown and 28 more.
    if (shown < length)
        out += " and " + std::to_string(length - shown) + " more bytes";
    return out;
}
