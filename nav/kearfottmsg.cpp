/*
 * Converts a navigator message to and from its wire frame and computes its checksum, which callers
 * must compare themselves after reading.
 */
#include "nav/kearfottmsg.h"

#include <cstring>

// Eight payload bytes at a time, then folded: a log reader checks millions of frames.
uint8_t KearfottChecksum(const KearfottMsg& msg) {
    uint64_t wide = 0;
    int i = 0;
    for (; i + 8 <= msg.byteCnt; i += 8) {
        uint64_t word;
        std::memcpy(&word, msg.data + i, sizeof word);
        wide ^= word;
    }
    // XOR ignores order, so folding eight bytes into one gives the same result on either byte
    // order. With byteCnt 20, two words are folded and the last 4 bytes are added singly.
    wide ^= wide >> 32;
    wide ^= wide >> 16;
    wide ^= wide >> 8;
    uint8_t sum = static_cast<uint8_t>(wide) ^ msg.id ^ msg.byteCnt;
    for (; i < msg.byteCnt; ++i) sum ^= msg.data[i];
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
