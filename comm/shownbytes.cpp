/*
 * Appends bytes one at a time, spelling out those unfit to show.
 */
#include "comm/shownbytes.h"

#include <cstdio>

void AppendShownBytes(std::string& out, std::string_view bytes, std::string_view alsoEscaped) {
    out.reserve(out.size() + bytes.size() + 16);
    for (const char c : bytes) {
        // Unsigned, so that a high byte such as 0x9b prints as \x9b, not sign-extended to
        // \xffffff9b.
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7f && c != '\\' && alsoEscaped.find(c) == std::string_view::npos) {
            out += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", u);
            out += escaped;
        }
    }
}
