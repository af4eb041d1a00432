#include "sim/replaylog.h"

#include <gtest/gtest.h>

#include <vector>

#include "nav/kearfottmsg.h"
#include "nav/navpayload.h"
#include "sim/navencoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

void AppendNav(Bytes& log, uint32_t timeCounts) {
    RawNav raw{};
    raw.time = timeCounts;
    uint8_t payload[kNavPayloadSize];
    EncodeNavPayload(raw, payload);
    uint8_t frame[kKearfottMaxFrame];
    const size_t n = BuildFrame(kNavMsgId, payload, sizeof payload, frame);
    log.insert(log.end(), frame, frame + n);
}

void AppendText(Bytes& log) {
    const uint8_t text[] = {'o', 'k', 0};
    uint8_t frame[8];
    const size_t n = BuildFrame(7, text, sizeof text, frame);
    log.insert(log.end(), frame, frame + n);
}

TEST(ReplayLog, PacedByTheNavigationTimeField) {
    Bytes log;
    AppendText(log);                              // before any navigation frame: due at once
    AppendNav(log, 16384 * 100);                  // t = 100 s
    AppendText(log);                              // with the frame before it
    AppendNav(log, 16384 * 100 + 8192);           // +0.5 s
    AppendNav(log, 16384 * 50);                   // backwards (resumed log): one fallback step
    AppendNav(log, 16384 * 60);                   // +10 s: too long a gap, one fallback step
    AppendNav(log, 16384 * 60 + 4096);            // +0.25 s
    const Bytes tail = {0xAA, 0x01, 0x2E, 0x00};  // the stale tail of an older, longer log
    log.insert(log.end(), tail.begin(), tail.end());

    const std::vector<ReplayFrame> frames = SplitRecordedLog(log, 0.04);
    const std::vector<double> expected = {0.0, 0.0, 0.0, 0.5, 0.54, 0.58, 0.83};
    ASSERT_EQ(frames.size(), expected.size());
    size_t pos = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_NEAR(frames[i].at, expected[i], 1e-9) << i;
        ASSERT_LE(pos + frames[i].bytes.size(), log.size());
        EXPECT_EQ(frames[i].bytes,
                  Bytes(log.begin() + pos, log.begin() + pos + frames[i].bytes.size()))
            << i;
        pos += frames[i].bytes.size();
    }
}

}  // namespace
