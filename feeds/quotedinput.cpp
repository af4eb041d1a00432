#include "feeds/quotedinput.h"

#include <algorithm>
#include <cstdio>

std::string QuotedInput(const char* text, size_t length) {
    if (length > 0 && text[length - 1] == '\n')
        --length;
    if (length > 0 && text[length - 1] == '\r')
        --length;
    const size_t shown = std::min(length, kQuotedInputBytes);
    std::string out = "\"";
    for (size_t i = 0; i < shown; ++i) {
        const auto u = static_cast<unsigned char>(text[i]);
        if (u >= 0x20 && u < 0x7f && u != '"' && u != '\\') {
            out += static_cast<char>(u);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", u);
            out += escaped;
        }
    }
    out += '"';
    if (shown < length)
        out += " and " + std::to_string(length - shown) + " more bytes";
    return out;
}
