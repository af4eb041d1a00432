// The far end of the console's lines, for tests that play the instruments: frames as the
// navigator sends them (navigation, ID 1; DVL, ID 21; text, ID 7), and a whole write of
// what an instrument sends on a pseudo-terminal or a socket.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "nav/dvlpayload.h"
#include "nav/kearfottmsg.h"
#include "nav/navpayload.h"

namespace farend {

inline std::vector<uint8_t> FrameOf(const KearfottMsg& msg) {
    uint8_t frame[kKearfottMaxFrame];
    return std::vector<uint8_t>(frame, frame + BuildKearfottFrame(msg, frame));
}

inline std::vector<uint8_t> NavFrame(const RawNav& raw) {
    KearfottMsg msg{};
    msg.id = kNavMsgId;
    msg.byteCnt = static_cast<uint8_t>(EncodeNavPayload(raw, msg.data));
    msg.checksum = KearfottChecksum(msg);
    return FrameOf(msg);
}

// A navigation frame at a position in degrees and a depth in centimetres.
inline std::vector<uint8_t> NavFrameAt(double latDeg, double lonDeg, int32_t depthCm) {
    RawNav raw{};
    raw.lat = static_cast<int32_t>(std::lround(latDeg / kNavLatLonScale));
    raw.lon = static_cast<int32_t>(std::lround(lonDeg / kNavLatLonScale));
    raw.depth = depthCm;
    return NavFrame(raw);
}

inline std::vector<uint8_t> DvlFrame(const DvlData& dvl) {
    KearfottMsg msg{};
    msg.id = kDvlMsgId;
    msg.byteCnt = static_cast<uint8_t>(EncodeDvlPayload(dvl, msg.data));
    msg.checksum = KearfottChecksum(msg);
    return FrameOf(msg);
}

// A text (ID 7) with the terminator its sender puts after it.
inline std::vector<uint8_t> TextFrame(const std::string& text) {
    KearfottMsg msg{};
    msg.id = 7;
    msg.byteCnt = static_cast<uint8_t>(text.size() + 1);
    std::copy(text.begin(), text.end(), msg.data);
    msg.checksum = KearfottChecksum(msg);
    return FrameOf(msg);
}

// Writes `bytes` whole at `fd`; false when it could not.
inline bool Put(int fd, const std::string& bytes) {
    return write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}
inline bool Put(int fd, const std::vector<uint8_t>& bytes) {
    return write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

}  // namespace farend
