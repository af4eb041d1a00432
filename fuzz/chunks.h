// How a fuzz input arrives: its first byte seeds the sizes of the chunks (1 to 64 bytes,
// from a small generator, so every run of an input is the same) in which the rest is
// fed, and the whole rest is also fed at once. An assembler must give the same output
// both ways: what completes must not depend on where the stream was cut.
#pragma once

#include <cstddef>
#include <cstdint>

// Calls feed(const uint8_t* p, size_t n) for consecutive chunks of [p, p + n).
template <class Fn>
void FeedInChunks(uint8_t seed, const uint8_t* p, size_t n, Fn&& feed) {
    uint32_t state = 0x9E3779B9u ^ seed;
    while (n > 0) {
        state = state * 1664525u + 1013904223u;
        size_t chunk = (state >> 24) % 64 + 1;
        if (chunk > n)
            chunk = n;
        feed(p, chunk);
        p += chunk;
        n -= chunk;
    }
}
