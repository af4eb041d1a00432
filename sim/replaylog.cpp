/*
 * Turns a log's bytes into frames with due times, in one pass that keeps a running clock.
 * Navigation frames advance the clock and other frames take its current value. Steps add up, so a
 * fallback shifts the due times of the frames after it.
 */
#include "sim/replaylog.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "comm/lebytes.h"
#include "nav/navpayload.h"
#include "sim/framereader.h"

std::vector<ReplayFrame> SplitRecordedLog(const std::vector<uint8_t>& log, double fallbackPeriod) {
    CFrameReader reader;
    reader.Feed(log.data(), log.size());
    std::vector<ReplayFrame> frames;
    KearfottMsg msg{};
    double at = 0.0;
    bool bHaveTime = false;
    uint32_t lastTime = 0;
    while (reader.Next(msg)) {
        if (msg.id == kNavMsgId && msg.byteCnt >= kNavPayloadSize) {
            const uint32_t time = GetLe32(msg.data + kNavOffTime);
            if (bHaveTime) {
                // Counts of 1000 and then 1655 give 655 / 16384, about 0.04 s. Unsigned
                // subtraction hides a wrap, hence the separate comparison below.
                const double step = static_cast<uint32_t>(time - lastTime) / 16384.0;
                at += (time >= lastTime && step <= 5.0) ? step : fallbackPeriod;
            }
            lastTime = time;
            bHaveTime = true;
        }
        ReplayFrame f;
        // Four bytes besides the payload: 0xAA, ID, N and checksum.
        f.bytes.resize(msg.byteCnt + 4u);
        BuildKearfottFrame(msg, f.bytes.data());
        f.at = at;
        frames.push_back(std::move(f));
    }
    return frames;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}
