// What a message repeats of a value it refuses (a setting, a path): bounded and escaped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The most bytes of a refused value or line that a message repeats.
constexpr size_t kEchoMaxBytes = 200;

// `text` as a message may repeat it to a terminal: at most its first kEchoMaxBytes bytes,
// shown as AppendShownBytes shows them (every byte outside printable ASCII, and the
// backslash, as \xNN), so that no control byte (an escape sequence that would retitle or
// clear the terminal) gets through; when it was cut, "... (N bytes)" follows with the
// whole length.
std::string EchoText(std::string_view text);
