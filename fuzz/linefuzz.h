// The check the line fuzz targets share: the stream is assembled twice, whole and cut
// into chunks, and both must give the same lines, each of the format's shape. The lines
// are then handed to the target to parse.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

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

// Calls parse(const char* line) for each line of `data[1..size)` cut into chunks seeded by
// data[0], each terminated; aborts when the whole stream gives other lines. The lines are
// kept back to back, each after a byte of its length, in buffers reused from input to
// input, so that an input costs no allocation. `size` must be at least 1.
template <class Fn>
void FuzzLines(const LineFormat& format, const uint8_t* data, size_t size, Fn&& parse) {
    static std::string s_chunked;
    static std::string s_whole;
    s_chunked.clear();
    s_whole.clear();
    auto keep = [](std::string& into, const char* line, int length) {
        into += static_cast<char>(length);
        into.append(line, static_cast<size_t>(length) + 1);  // with its terminator
    };
    CLineAssembler chunked(format);
    FeedInChunks(data[0], data + 1, size - 1, [&](const uint8_t* p, size_t n) {
        chunked.Feed(reinterpret_cast<const char*>(p), n, [&](const char* line, int length) {
            CheckLineShape(format, line, length);
            keep(s_chunked, line, length);
        });
    });
    CLineAssembler whole(format);
    whole.Feed(reinterpret_cast<const char*>(data + 1), size - 1,
               [&](const char* line, int length) { keep(s_whole, line, length); });
    if (s_whole != s_chunked)
        std::abort();
    for (size_t at = 0; at < s_chunked.size();) {
        const size_t length = static_cast<unsigned char>(s_chunked[at]);
        parse(s_chunked.c_str() + at + 1);
        at += length + 2;
    }
}
