// The text of one row of a list view: its time of arrival, then the entry on one line.
// Plain text work; no window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// "hh:mm:ss", the UTC time of day, at the start of every row.
constexpr size_t kListRowTimeLength = 8;

// The UTC time of day of `utcSeconds` (seconds since 1970-01-01 00:00 UTC) as "hh:mm:ss",
// a space, and `text` on one line: line ends (CR, LF) at its start and end are dropped, and
// each run of them inside it becomes " | ", so that an entry of several lines still takes one row
// and no row shows an empty line.
std::string ListRowText(int64_t utcSeconds, const std::string& text);
