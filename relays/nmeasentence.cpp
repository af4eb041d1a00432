/*
 * Checks the whole body before copying any of it, then writes the frame from front to back, so a
 * refusal leaves `out` as the empty string set at the start.
 */
#include "relays/nmeasentence.h"

#include <cstring>

namespace {

bool CarriesInBody(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= 0x20 && u <= 0x7E && c != '$' && c != '!' && c != '*';
}

}  // namespace

uint8_t NmeaChecksum(const char* body, size_t length) {
    uint8_t sum = 0;
    for (size_t i = 0; i < length; ++i) sum ^= static_cast<uint8_t>(body[i]);
    return sum;
}

size_t FrameNmeaSentence(const char* body, size_t length, char (&out)[kNmeaSentenceSize]) {
    out[0] = '\0';
    // This cap also keeps the writes below inside `out`: a 76-byte body makes 82 characters, and
    // the terminating zero takes the 83rd.
    if (length == 0 || length > kNmeaBodyMax)
        return 0;
    for (size_t i = 0; i < length; ++i) {
        if (!CarriesInBody(body[i]))
            return 0;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    const uint8_t sum = NmeaChecksum(body, length);
    size_t n = 0;
    out[n++] = '$';
    std::memcpy(out + n, body, length);
    n += length;
    out[n++] = '*';
    out[n++] = kHex[sum >> 4];
    out[n++] = kHex[sum & 0x0F];
    out[n++] = '\r';
    out[n++] = '\n';
    out[n] = '\0';
    return n;
}
