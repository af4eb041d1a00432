#include "nav/kearfottmsg.h"

#include <cstring>

uint8_t KearfottChecksum(const KearfottMsg& msg) {
    uint8_t sum = msg.id ^ msg.byteCnt;
    for (int i = 0; i < msg.byteCnt; ++i) sum ^= msg.data[i];
    return sum;
}

size_t BuildKearfottFrame(const KearfottMsg& msg, uint8_t* out) {
    out[0] = kKearfottSync;
    out[1] = msg.id;
    out[2] = msg.byteCnt;
    std::memcpy(out + 3, msg.data, msg.byteCnt);
    out[3 + msg.byteCnt] = msg.checksum;
    return msg.byteCnt + 4u;
}

size_t ReadKearfottFrame(const uint8_t* frame, KearfottMsg& msg) {
    msg.id = frame[1];
    msg.byteCnt = frame[2];
    std::memcpy(msg.data, frame + 3, msg.byteCnt);
    msg.checksum = frame[3 + msg.byteCnt];
    return msg.byteCnt + 4u;
}
