/*
 * Pins down the checksum and the byte layout of Kearfott frames. The first test compares
 * KearfottChecksum with hand-worked values and with a plain byte-by-byte XOR at many lengths. The
 * second builds a frame from a message, compares it with literal bytes, then reads those same
 * literal bytes back, so a build error cannot hide behind a matching read error.
 */
#include "nav/kearfottmsg.h"

#include <gtest/gtest.h>

#include "tests/nav/navtestutil.h"

namespace {

Bytes Filled(size_t n, uint8_t v) {
    return Bytes(n, v);
}

TEST(KearfottChecksum, XorOfIdCountAndPayloadOnly) {
    struct Row {
        const char* name;
        uint8_t id;
        Bytes payload;
        uint8_t expected;
    };
    // The two 0xAA bytes of the third row cancel, leaving 0x07 ^ 0x03 ^ 0x01 = 0x05. In the last
    // row an odd number of 0x01 bytes leaves a single 0x01, giving 0xFE.
    const Row rows[] = {
        {"two-byte example", 0x01, {0x10, 0x20}, 0x33},
        {"empty payload equals the ID", 0x15, {}, 0x15},
        {"sync bytes in the payload count like any byte",
         0x07,
         {0xAA, 0xAA, 0x01},
         0x07 ^ 0x03 ^ 0x01},
        {"255 bytes of 0x01 leave the count's own bits", 0x00, Filled(255, 0x01), 0xFF ^ 0x01},
    };
    for (const Row& r : rows) {
        KearfottMsg msg{};
        msg.id = r.id;
        msg.byteCnt = static_cast<uint8_t>(r.payload.size());
        std::copy(r.payload.begin(), r.payload.end(), msg.data);
        // Bytes past the payload and the stored checksum must not take part.
        if (msg.byteCnt < sizeof(msg.data))
            msg.data[msg.byteCnt] = 0x5A;
        msg.checksum = 0xC3;
        EXPECT_EQ(KearfottChecksum(msg), r.expected) << r.name;
    }
    // Every length around the eight-byte steps, each byte at its own place.
    for (int n : {1, 7, 8, 9, 15, 16, 17, 46, 49, 247, 254, 255}) {
        KearfottMsg msg{};
        msg.id = 0x21;
        msg.byteCnt = static_cast<uint8_t>(n);
        uint8_t expected = msg.id ^ msg.byteCnt;
        for (int i = 0; i < n; ++i) {
            // 37 is odd, so the values differ at all 255 places: 1, 38, 75 and so on, with 260
            // wrapping to 4 at i = 7.
            msg.data[i] = static_cast<uint8_t>(i * 37 + 1);
            expected ^= msg.data[i];
        }
        if (n < 255)
            msg.data[n] = 0x5A;
        EXPECT_EQ(KearfottChecksum(msg), expected) << n << " bytes";
    }
}

TEST(KearfottFrame, BuildLaysSyncIdCountPayloadAndStoredChecksumAndReadTakesThemBack) {
    struct Row {
        const char* name;
        uint8_t id;
        Bytes payload;
        uint8_t checksum;  // as stored, even when wrong
        Bytes expected;
    };
    const Row rows[] = {
        {"example", 0x01, {0x10, 0x20}, 0x33, {0xAA, 0x01, 0x02, 0x10, 0x20, 0x33}},
        {"empty payload is four bytes", 0x09, {}, 0x09, {0xAA, 0x09, 0x00, 0x09}},
        {"stored checksum is sent as it is", 0x02, {0x01}, 0x77, {0xAA, 0x02, 0x01, 0x01, 0x77}},
        {"full payload", 0x0B, Filled(255, 0xAA), 0x42,
         Concat({{0xAA, 0x0B, 0xFF}, Filled(255, 0xAA), {0x42}})},
    };
    for (const Row& r : rows) {
        KearfottMsg msg{};
        msg.id = r.id;
        msg.byteCnt = static_cast<uint8_t>(r.payload.size());
        std::copy(r.payload.begin(), r.payload.end(), msg.data);
        msg.checksum = r.checksum;
        EXPECT_EQ(FrameOf(msg), r.expected) << r.name;

        // Reading the frame gives the message back, its checksum as it came.
        KearfottMsg read{};
        // No length is passed in, so the buffer must hold the whole frame; the result is payload
        // plus four bytes. A wrong checksum is not rejected here: the third row stores 0x77 where
        // the XOR is 0x02, yet all 5 bytes are taken.
        EXPECT_EQ(ReadKearfottFrame(r.expected.data(), read), r.expected.size()) << r.name;
        EXPECT_EQ(read.id, r.id) << r.name;
        EXPECT_EQ(Bytes(read.data, read.data + read.byteCnt), r.payload) << r.name;
        EXPECT_EQ(read.checksum, r.checksum) << r.name;
    }
}

}  // namespace
