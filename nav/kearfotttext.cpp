#include "nav/kearfotttext.h"

#include <cstring>

void KeepKearfottText(const KearfottMsg& msg, bool bNewline, char (&text)[kKearfottTextSize]) {
    const int end = msg.byteCnt > 0 ? msg.byteCnt - 1 : 0;
    std::strncpy(text, reinterpret_cast<const char*>(msg.data), end);
    if (bNewline) {
        text[end] = '\n';
        text[end + 1] = '\0';
    } else {
        text[end] = '\0';
    }
}
