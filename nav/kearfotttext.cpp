/*
 * Turns a message payload into terminated text in a fixed buffer.
 */
#include "nav/kearfotttext.h"

#include <cstring>

void KeepKearfottText(const KearfottMsg& msg, bool bNewline, char (&text)[kKearfottTextSize]) {
    // Without the guard, byteCnt 0 minus 1u would wrap to a huge length.
    const size_t end = msg.byteCnt > 0 ? msg.byteCnt - 1u : 0u;
    const char* payload = reinterpret_cast<const char*>(msg.data);
    const size_t len = strnlen(payload, end);
    std::memcpy(text, payload, len);
    std::memset(text + len, 0, end - len);
    if (bNewline) {
        text[end] = '\n';
        text[end + 1] = '\0';
    } else {
        text[end] = '\0';
    }
}
