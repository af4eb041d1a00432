// Text work behind the settings' messages and lines (what of a refused value is echoed is
// EchoText, in comm/): the nearest valid name to a mistyped one, and the comment at the end of a
// settings line.
//
// Plain functions on text: no file, no terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "comm/echotext.h"

// The fewest single-byte insertions, deletions and substitutions, and swaps of two
// neighbouring bytes, that turn `a` into `b` (the optimal string alignment distance: a
// swapped pair, the commonest typo, counts as one edit). A distance above `cap` may be
// given as any value above it: the count stops once it is sure to pass the cap.
size_t EditDistance(std::string_view a, std::string_view b, size_t cap = SIZE_MAX);

// The name in `names` nearest to `word` by edit distance, when it is near enough to be a
// likely typo (at most 2 edits, or a third of the name's length for a longer name); empty
// otherwise, and for a word longer than any name could be mistyped from (kNearestMaxWord).
std::string NearestName(std::string_view word, const std::vector<std::string>& names);
constexpr size_t kNearestMaxWord = 64;

// "a, b, c": the names joined for a message.
std::string JoinNames(const std::vector<std::string>& names);

// `line` without a comment at its end: '#' or ';' after a blank (space or tab) starts a
// comment that runs to the end of the line. A '#' or ';' inside a word is kept
// ("a#b" stays), so that a value may hold one.
std::string_view StripTrailingComment(std::string_view line);
