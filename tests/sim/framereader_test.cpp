/*
 * Byte streams go into CFrameReader whole or piece by piece, and the test checks which frame ids
 * come out and how many frames were counted as bad. Frame builds single frames with the
 * simulator's own BuildFrame, and Cat joins them with noise. One loop runs the table, with a fresh
 * reader for each row so that its counts start at zero.
 */
#include "sim/framereader.h"

#include <gtest/gtest.h>

#include <vector>

#include "sim/navencoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Frame(uint8_t id, Bytes payload, bool bCorrupt = false) {
    // Framing adds four bytes: sync, id and length in front of the payload and the checksum behind
    // it.
    Bytes f(payload.size() + 4);
    BuildFrame(id, payload.data(), payload.size(), f.data(), bCorrupt);
    return f;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

struct ReaderCase {
    const char* name;
    Bytes stream;
    size_t chunk;  // bytes per Feed; 0: all at once
    std::vector<uint8_t> expectedIds;
    long long expectedBad;
};

TEST(FrameReader, CutsGoodFramesOutOfTheLine) {
    const Bytes a = Frame(4, Bytes(21, 0x11));
    const Bytes b = Frame(9, {'o', 'k', 0});
    // In "sync in noise" the false header claims 5 bytes, so 0x00 and the first four bytes of b
    // pass for payload and 'k' for the checksum. That counts as one bad frame, and b is still
    // found.
    const ReaderCase cases[] = {
        {"two frames", Cat({a, b}), 0, {4, 9}, 0},
        {"byte by byte", Cat({a, b}), 1, {4, 9}, 0},
        {"leading noise", Cat({{0x01, 0x02, 0x03}, a}), 0, {4}, 0},
        {"empty payload", Frame(7, {}), 0, {7}, 0},
        {"bad checksum skipped", Cat({Frame(4, Bytes(21, 0x22), true), b}), 0, {9}, 1},
        // A sync byte inside noise claims a length that reaches into the good frame; the
        // reader must find the good frame behind it all the same.
        {"sync in noise", Cat({{0xAA, 0x01, 0x05, 0x00}, b}), 0, {9}, 1},
        {"frame not yet complete", Bytes(a.begin(), a.end() - 1), 0, {}, 0},
    };
    for (const ReaderCase& c : cases) {
        CFrameReader reader;
        std::vector<uint8_t> ids;
        const size_t step = c.chunk ? c.chunk : c.stream.size();
        KearfottMsg msg;
        for (size_t pos = 0; pos < c.stream.size(); pos += step) {
            reader.Feed(c.stream.data() + pos, std::min(step, c.stream.size() - pos));
            while (reader.Next(msg)) ids.push_back(msg.id);
        }
        EXPECT_EQ(ids, c.expectedIds) << c.name;
        EXPECT_EQ(reader.BadFrames(), c.expectedBad) << c.name;
    }
}

}  // namespace
