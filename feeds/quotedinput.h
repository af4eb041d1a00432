// Outside input shown in a diagnostic line.
//
// A refused line may hold anything a line or a peer can carry: control bytes that would
// move the cursor, retitle or clear the operator's terminal, bytes that are not text, or
// far more than a line's worth. It is shown quoted and escaped, and cut.
#pragma once

#include <cstddef>
#include <string>

// Input bytes shown at most; the rest is counted, not shown.
constexpr size_t kQuotedInputBytes = 100;

// `length` bytes at `text` between double quotes, without the line end they close with
// (a line feed and a carriage return before it): printable ASCII as it is, every other
// byte, the quote and the backslash as \xNN. Past kQuotedInputBytes the text is cut and
// the quotes are followed by " and N more bytes".
std::string QuotedInput(const char* text, size_t length);
