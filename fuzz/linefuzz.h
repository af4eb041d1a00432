// The check the line fuzz targets share: the stream is assembled twice, whole and cut
// into chunks, and both must give the same lines, each of the format's shape. The lines
// are returned for the target to parse.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "feeds/lineassembler.h"
#include "fuzz/chunks.h"

// Aborts, for the fuzzer to report, when a line breaks the format: empty, too long, not
// terminated, not starting with the start byte, or ending neither with a line feed nor
// (for records) at the longest length.
inline void CheckLineShape(const LineFormat& format, const char* line, int length) {
    const bool bEndsRight =
        line[length - 1] == '\n' || (format.start == '\0' && length == format.maxLength);
    if (length < 1 || length > format.maxLength || line[length] != '\0' || !bEndsRight ||
        (format.start != '\0' && line[0] != format.start))
        std::abort();
}

// The lines of `data[1..size)`, cut into chunks seeded by data[0]; aborts when the whole
// stream gives other lines. `size` must be at least 1.
inline const std::vector<std::string>& FuzzLines(const LineFormat& format, const uint8_t* data,
                                                 size_t size) {
    static std::vector<std::string> s_chunked;
    static std::vector<std::string> s_whole;
    s_chunked.clear();
    s_whole.clear();
    CLineAssembler chunked(format);
    FeedInChunks(data[0], data + 1, size - 1, [&](const uint8_t* p, size_t n) {
        chunked.Feed(reinterpret_cast<const char*>(p), n, [&](const char* line, int length) {
            CheckLineShape(format, line, length);
            s_chunked.emplace_back(line, static_cast<size_t>(length));
        });
    });
    CLineAssembler whole(format);
    whole.Feed(reinterpret_cast<const char*>(data + 1), size - 1,
               [&](const char* line, int length) {
                   s_whole.emplace_back(line, static_cast<size_t>(length));
               });
    if (s_whole != s_chunked)
        std::abort();
    return s_chunked;
}
