/*
 * Runs the stream version of ReadKearfottFrame over byte sequences held in memory. Each row is
 * read until its bytes are used up, and the accepted IDs, the failed attempts and the printed
 * messages are compared with the expected ones. Every stream is read twice, byte by byte and in
 * one piece, because the result must not depend on how the bytes arrive.
 */
#include "nav/kearfottread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/nav/navtestutil.h"

namespace {

// A byte source over memory that hands out at most `chunk` bytes per read, as a driver
// queue may when bytes arrive piecemeal.
class CMemSource {
public:
    // The chunk must be at least 1: with 0, Left() would never fall and the read loop in the test
    // below would not end.
    CMemSource(const Bytes& bytes, size_t chunk) : m_bytes(bytes), m_chunk(chunk) {}
    int Read(void* buf, int limit) {
        // Returns 0 once the bytes are used up. Taking no more than Left() keeps m_pos within the
        // size, so the subtraction in Left() cannot wrap.
        const size_t n = std::min({static_cast<size_t>(limit), m_chunk, Left()});
        std::copy_n(m_bytes.begin() + m_pos, n, static_cast<uint8_t*>(buf));
        m_pos += n;
        return static_cast<int>(n);
    }
    size_t Left() const { return m_bytes.size() - m_pos; }

private:
    // Held by value because a caller may pass a temporary frame, as FillsTheMessage does.
    Bytes m_bytes;
    size_t m_chunk;
    size_t m_pos = 0;
};

// Frame IDs are single bytes, so a negative value cannot be mistaken for one.
constexpr int kFailed = -1;

TEST(ReadKearfottFrame, HuntsChecksAndReports) {
    const Bytes good = Frame(0x02, {0x01, 0x02});
    Bytes badSum = good;
    badSum.back() ^= 0x01;
    // A frame whose payload holds 0xAA; the stream below joins it at that byte, so the
    // hunt takes it for a sync byte and reads a bogus frame with ID 3 and count 1.
    const Bytes carrier = Frame(0x03, {0xAA, 0x03, 0x01, 0x00});
    // The bytes left are AA 03 01 00 AF. Read as a frame, their XOR is 0x03 ^ 0x01 ^ 0x00 = 0x02,
    // not 0xAF, so the attempt fails after exactly these five bytes and the good frame follows
    // intact.
    const Bytes joinedMidFrame(carrier.begin() + 3, carrier.end());

    struct Row {
        const char* name;
        Bytes stream;
        std::vector<int> attempts;  // ID of each accepted frame, or kFailed
        std::string out;
    };
    const Row rows[] = {
        {"clean frame", good, {0x02}, ""},
        {"garbage before the sync byte is skipped silently",
         Concat({{0x00, 0x13, 0x55}, good}),
         {0x02},
         ""},
        {"empty payload", Frame(0x09, {}), {0x09}, ""},
        {"full payload of sync bytes", Frame(0x0B, Bytes(255, 0xAA)), {0x0B}, ""},
        {"bad checksum dropped, next frame read",
         Concat({badSum, good}),
         {kFailed, 0x02},
         "checksum error, msg ID 2, byte cnt 2\n"},
        {"sync byte inside a payload resynchronises",
         Concat({joinedMidFrame, good}),
         {kFailed, 0x02},
         "checksum error, msg ID 3, byte cnt 1\n"},
        {"short body",
         {0xAA, 0x02, 0x05, 0x01, 0x02},
         {kFailed},
         "only read 2 bytes, expected 6 bytes\n"},
        {"short header is silent", {0x17, 0xAA, 0x02}, {kFailed}, ""},
        {"no sync byte at all", {0x01, 0x02, 0x03}, {kFailed}, ""},
    };
    for (const Row& r : rows) {
        for (size_t chunk : {size_t{1}, r.stream.size()}) {
            CMemSource src(r.stream, chunk);
            std::vector<int> attempts;
            testing::internal::CaptureStdout();
            testing::internal::CaptureStderr();
            // Testing Left() first means no extra failed attempt is recorded after a frame that
            // ends the stream.
            while (src.Left() > 0) {
                KearfottMsg msg{};
                attempts.push_back(ReadKearfottFrame(src, msg) ? msg.id : kFailed);
            }
            // Both captures end before any expectation runs, since gtest prints its failures to
            // stdout and allows one capture per stream at a time.
            const std::string out = testing::internal::GetCapturedStdout();
            const std::string err = testing::internal::GetCapturedStderr();
            EXPECT_EQ(attempts, r.attempts) << r.name << ", chunk " << chunk;
            EXPECT_EQ(out, r.out) << r.name << ", chunk " << chunk;
            const bool shortBody = r.out.rfind("only read", 0) == 0;
            // The stderr prefix must appear for a short body and must be absent in the other rows;
            // the text behind it is not compared.
            EXPECT_EQ(err.rfind("readNChars: ", 0) == 0, shortBody) << r.name << ": " << err;
        }
    }
}

TEST(ReadKearfottFrame, FillsTheMessage) {
    CMemSource src(Frame(0x15, {0x10, 0x20, 0x30}), 64);
    KearfottMsg msg{};
    ASSERT_EQ(ReadKearfottFrame(src, msg), 1);
    EXPECT_EQ(msg.id, 0x15);
    EXPECT_EQ(msg.byteCnt, 3);
    EXPECT_EQ(Bytes(msg.data, msg.data + 3), (Bytes{0x10, 0x20, 0x30}));
    EXPECT_EQ(msg.checksum, 0x15 ^ 0x03 ^ 0x10 ^ 0x20 ^ 0x30);
}

}  // namespace
