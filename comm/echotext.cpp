/*
 * Cuts the text before escaping it, so the limit counts input bytes and the result can be longer.
 */
#include "comm/echotext.h"

#include "comm/shownbytes.h"

std::string EchoText(std::string_view text) {
    const std::string_view shown = text.substr(0, kEchoMaxBytes);
    std::string out;
    AppendShownBytes(out, shown);
    if (shown.size() < text.size())
        out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}
