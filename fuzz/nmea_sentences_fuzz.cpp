// Any navigator record and context (every bit pattern of the values, NaNs, infinities,
// impossible dates, talkers and qualities included) must give only whole sentences:
// each "$", printable body, "*", the body's checksum in upper-case hex, "\r\n", at most
// 82 characters, and a refusal count that makes up the rest of the five. The bytes after
// the record go to the framing as a body, which must come back framed whole or not at all.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "relays/nmeafix.h"
#include "relays/nmeasentence.h"

namespace {

// Takes sizeof(T) bytes from the input, zeros once it runs out.
template <class T>
T Take(const uint8_t*& data, size_t& size) {
    T value{};
    const size_t n = size < sizeof value ? size : sizeof value;
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
}

// Checks one framed sentence at `s`, `length` bytes up to and including "\r\n".
void CheckSentence(const char* s, size_t length) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    if (length < kNmeaFramingLength + 1 || length > kNmeaSentenceMax || s[0] != '$' ||
        s[length - 5] != '*' || s[length - 2] != '\r' || s[length - 1] != '\n')
        std::abort();
    uint8_t sum = 0;
    for (size_t i = 1; i < length - 5; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c > 0x7E || c == '$' || c == '*' || c == '!')
            std::abort();
        sum ^= c;
    }
    if (s[length - 4] != kHex[sum >> 4] || s[length - 3] != kHex[sum & 0x0F])
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NavData nav{};
    nav.lat = Take<double>(data, size);
    nav.lon = Take<double>(data, size);
    nav.depth = Take<float>(data, size);
    nav.VN = Take<float>(data, size);
    nav.VE = Take<float>(data, size);
    nav.hdg = Take<float>(data, size);
    NmeaContext ctx{};
    ctx.secondsOfDay = Take<double>(data, size);
    ctx.date.year = Take<int32_t>(data, size);
    ctx.date.month = Take<int8_t>(data, size);
    ctx.date.day = Take<int8_t>(data, size);
    ctx.navigating = (Take<uint8_t>(data, size) & 1) != 0;
    ctx.quality = Take<int8_t>(data, size);
    ctx.talker[0] = Take<char>(data, size);
    ctx.talker[1] = Take<char>(data, size);
    ctx.talker[2] = Take<char>(data, size);

    NmeaBatch batch;
    BuildNmeaBatch(nav, ctx, batch);
    if (batch.refused < 0 || batch.refused > kNmeaSentencesPerFix ||
        batch.length > sizeof batch.text - 1 || batch.text[batch.length] != '\0')
        std::abort();
    int sentences = 0;
    for (size_t start = 0; start < batch.length; ++sentences) {
        const char* end =
            static_cast<const char*>(std::memchr(batch.text + start, '\n', batch.length - start));
        if (end == nullptr)
            std::abort();
        const size_t length = static_cast<size_t>(end - batch.text) + 1 - start;
        CheckSentence(batch.text + start, length);
        start += length;
    }
    if (sentences + batch.refused != kNmeaSentencesPerFix)
        std::abort();

    char framed[kNmeaSentenceSize];
    const char* body = reinterpret_cast<const char*>(data);
    const size_t n = FrameNmeaSentence(body, size, framed);
    if (n != 0) {
        if (n != size + kNmeaFramingLength || std::memcmp(framed + 1, body, size) != 0)
            std::abort();
        CheckSentence(framed, n);
    } else if (framed[0] != '\0') {
        std::abort();
    }
    return 0;
}
