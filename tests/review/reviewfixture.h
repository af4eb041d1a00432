// Raw logs for the tests of tarvel-log: made from the simulator's model navigator
// (CModelLog), or frame by frame from known records, and cut, damaged and joined.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "nav/dvlpayload.h"
#include "nav/kearfottmsg.h"
#include "nav/navpayload.h"
#include "review/divedecoder.h"
#include "review/logreader.h"
#include "sim/modellog.h"

namespace reviewtest {

// 2026-12-16 06:00:00 as the navigator's seconds of the day.
constexpr double kSixAm = 6.0 * 3600.0;

// `seconds` of the model navigator at 25 Hz from 06:00:00.
inline std::vector<uint8_t> ModelLog(double seconds, double timeOfDay0 = kSixAm) {
    CModelLog model(43.0, 5.0, 25.0, timeOfDay0);
    std::vector<uint8_t> log;
    model.AppendUntil(seconds, log);
    return log;
}

inline std::vector<uint8_t> Frame(uint8_t id, const uint8_t* payload, size_t n) {
    KearfottMsg msg{};
    msg.id = id;
    msg.byteCnt = static_cast<uint8_t>(n);
    if (n > 0)
        std::memcpy(msg.data, payload, n);
    msg.checksum = KearfottChecksum(msg);
    std::vector<uint8_t> out(n + 4);
    BuildKearfottFrame(msg, out.data());
    return out;
}

// A navigation frame with counter `cntr`, time `seconds` and a position moving north.
inline std::vector<uint8_t> NavFrame(uint16_t cntr, double seconds, int32_t lat = 513000000,
                                     int32_t depthCm = 1234, uint8_t mode = 9,
                                     uint8_t monitor = 0x11) {
    RawNav raw{};
    raw.cntr = cntr;
    raw.mode = mode;
    raw.monitor = monitor;
    raw.lat = lat;
    raw.lon = 59652323;
    raw.depth = depthCm;
    raw.height = 4321;
    raw.time = static_cast<uint32_t>(seconds * 16384.0);
    uint8_t payload[kNavPayloadSize];
    EncodeNavPayload(raw, payload);
    return Frame(kNavMsgId, payload, sizeof payload);
}

inline void Append(std::vector<uint8_t>& log, const std::vector<uint8_t>& more) {
    log.insert(log.end(), more.begin(), more.end());
}

inline std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// A consumer that keeps every record.
struct CRecords {
    std::vector<NavRecord> navs;
    std::vector<DvlRecord> dvls;
    std::vector<std::string> texts;
    void OnNav(const NavRecord& rec) { navs.push_back(rec); }
    void OnDvl(const DvlRecord& rec) { dvls.push_back(rec); }
    void OnText(const char* text) { texts.emplace_back(text); }
};

// Reads `logs` one after another as tarvel-log does: one decoder, a reader and a tally
// per log.
template <class TConsumer>
std::vector<LogTally> ReadLogs(const std::vector<std::vector<uint8_t>>& logs, TConsumer& consumer) {
    std::vector<LogTally> tallies(logs.size());
    CDiveDecoder decoder;
    for (size_t i = 0; i < logs.size(); ++i) {
        if constexpr (requires { consumer.BeginLog(i); })
            consumer.BeginLog(i);
        CLogReader reader;
        CDiveSink<TConsumer> sink(tallies[i], decoder, consumer);
        reader.Feed(logs[i].data(), logs[i].size(), sink);
        reader.End(sink);
        tallies[i].bytes = reader.Position();
        tallies[i].badChecksums = reader.BadChecksums();
    }
    return tallies;
}

}  // namespace reviewtest
