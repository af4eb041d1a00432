#include "nav/kearfottframer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/nav/navtestutil.h"

namespace {

// What the framer handed out, in order: "ID" for an accepted frame (whose bytes must be
// the frame as it came), "!ID" for a bad checksum, "cut got/expected" for Abandon.
class CRecordingSink {
public:
    void OnFrame(const KearfottMsg& msg, const uint8_t* frame, size_t length) {
        EXPECT_EQ(Bytes(frame, frame + length), FrameOf(msg));
        m_events.push_back(std::to_string(msg.id));
    }
    void OnBadChecksum(const KearfottMsg& msg) { m_events.push_back("!" + std::to_string(msg.id)); }
    void OnCutFrame(int got, int expected) {
        m_events.push_back("cut " + std::to_string(got) + "/" + std::to_string(expected));
    }
    std::vector<std::string> m_events;
};

std::vector<std::string> Frames(const std::vector<Bytes>& chunks, bool bAbandon) {
    CKearfottFramer framer;
    CRecordingSink sink;
    for (const Bytes& chunk : chunks) framer.Feed(chunk.data(), chunk.size(), sink);
    if (bAbandon)
        framer.Abandon(sink);
    return sink.m_events;
}

// A reader woken only once the bytes the framer needs to judge anything are there (as a
// serial line with that readiness threshold wakes it) hands out every event at the very
// byte that a reader fed byte by byte does: the threshold never delays a frame. At the
// end, what it still holds is read (as a hung-up line is read to its end) before any
// abandon.
std::vector<std::string> FramesWokenAtThreshold(const Bytes& stream, bool bAbandon) {
    CKearfottFramer framer;
    CRecordingSink sink;
    CKearfottFramer eager;
    CRecordingSink eagerSink;
    Bytes waiting;
    for (size_t i = 0; i < stream.size(); ++i) {
        waiting.push_back(stream[i]);
        if (waiting.size() >= framer.BytesToJudge()) {
            framer.Feed(waiting.data(), waiting.size(), sink);
            waiting.clear();
        }
        eager.Feed(&stream[i], 1, eagerSink);
        EXPECT_EQ(sink.m_events, eagerSink.m_events) << "after byte " << i;
    }
    framer.Feed(waiting.data(), waiting.size(), sink);
    if (bAbandon)
        framer.Abandon(sink);
    return sink.m_events;
}

// Every row is fed whole, a byte at a time, cut in two at every byte boundary, and as a
// reader woken at the framer's threshold: the frames that come out must not depend on how
// the stream arrived.
TEST(KearfottFramer, SameFramesHoweverTheStreamIsCut) {
    const Bytes good = Frame(0x02, {0x01, 0x02});
    Bytes badSum = good;
    badSum.back() ^= 0x01;
    // A frame whose payload holds 0xAA; the stream below joins it at that byte, so the
    // hunt takes it for a sync byte and reads a bogus frame with ID 3 and count 1.
    const Bytes carrier = Frame(0x03, {0xAA, 0x03, 0x01, 0x00});
    const Bytes joinedMidFrame(carrier.begin() + 3, carrier.end());

    struct Row {
        const char* name;
        Bytes stream;
        std::vector<std::string> events;
        bool bAbandon = false;
    };
    const Row rows[] = {
        {"clean frame", good, {"2"}},
        {"garbage before the sync byte is skipped silently",
         Concat({{0x00, 0x13, 0x55}, good}),
         {"2"}},
        {"empty payload", Frame(0x09, {}), {"9"}},
        {"full payload of sync bytes", Frame(0x0B, Bytes(255, 0xAA)), {"11"}},
        {"bad checksum dropped, next frame read", Concat({badSum, good}), {"!2", "2"}},
        {"sync byte inside a payload resynchronises", Concat({joinedMidFrame, good}), {"!3", "2"}},
        {"a stray sync byte before a frame costs only itself",
         Concat({{0xAA}, good}),
         {"!170", "2"}},
        {"stray sync bytes before every frame",
         Concat({{0xAA}, good, {0xAA}, good}),
         {"!170", "2", "!170", "2"}},
        {"back-to-back frames",
         Concat({good, Frame(0x15, Bytes(49, 0x01)), good}),
         {"2", "21", "2"}},
        {"frame still arriving gives nothing yet", {0xAA, 0x02, 0x05, 0x01, 0x02}, {}},
        {"cut frame reported when abandoned", {0xAA, 0x02, 0x05, 0x01, 0x02}, {"cut 2/6"}, true},
        {"half a header abandoned silently", {0x17, 0xAA, 0x02}, {}, true},
        {"no sync byte at all", {0x01, 0x02, 0x03}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(Frames({r.stream}, r.bAbandon), r.events) << "whole";
        std::vector<Bytes> bytes;
        for (uint8_t b : r.stream) bytes.push_back({b});
        EXPECT_EQ(Frames(bytes, r.bAbandon), r.events) << "byte by byte";
        EXPECT_EQ(FramesWokenAtThreshold(r.stream, r.bAbandon), r.events) << "at the threshold";
        for (size_t cut = 1; cut < r.stream.size(); ++cut) {
            const Bytes head(r.stream.begin(), r.stream.begin() + cut);
            const Bytes tail(r.stream.begin() + cut, r.stream.end());
            EXPECT_EQ(Frames({head, tail}, r.bAbandon), r.events) << "cut at " << cut;
        }
    }
}

TEST(KearfottFramer, FillsTheMessageAndKeepsOnlyTheFrameBegun) {
    struct CLastMsg {
        void OnFrame(const KearfottMsg& m, const uint8_t*, size_t) { msg = m; }
        void OnBadChecksum(const KearfottMsg&) {}
        void OnCutFrame(int, int) {}
        KearfottMsg msg{};
    } sink;
    CKearfottFramer framer;
    const Bytes frame = Frame(0x15, {0x10, 0x20, 0x30});
    framer.Feed(frame.data(), frame.size() - 1, sink);
    EXPECT_EQ(framer.Pending(), frame.size() - 1);
    framer.Feed(&frame.back(), 1, sink);
    EXPECT_EQ(framer.Pending(), 0u);
    EXPECT_EQ(sink.msg.id, 0x15);
    EXPECT_EQ(sink.msg.byteCnt, 3);
    EXPECT_EQ(Bytes(sink.msg.data, sink.msg.data + 3), (Bytes{0x10, 0x20, 0x30}));
    EXPECT_EQ(sink.msg.checksum, 0x15 ^ 0x03 ^ 0x10 ^ 0x20 ^ 0x30);
}

}  // namespace
