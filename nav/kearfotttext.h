// The text messages (IDs 7, 9 and 11): how their payload becomes the link's text.
#pragma once

#include "nav/kearfottmsg.h"

constexpr uint8_t kTextMsg7Id = 7;
constexpr uint8_t kTextMsg9Id = 9;
constexpr uint8_t kTextMsg11Id = 11;

// A text buffer holds the longest text (254 payload bytes), a newline and a terminator.
constexpr int kKearfottTextSize = 256;

// Keeps the text of `msg` in `text`. The last payload byte is the sender's terminator as
// a rule and is dropped: at most byteCnt - 1 payload bytes are copied, stopping at a 0
// byte, and the rest of those byteCnt - 1 places are filled with 0. With `bNewline` a
// newline follows at place byteCnt - 1 (behind the terminator when the payload ended
// early, so the text then shows none).
//
// The result is always a terminated text, and with `bNewline` its last place before
// the terminator holds a newline even for byteCnt 0 (the text is then "\n"; without
// `bNewline` it is empty). Nothing is written past place byteCnt, at most 255.
void KeepKearfottText(const KearfottMsg& msg, bool bNewline, char (&text)[kKearfottTextSize]);
