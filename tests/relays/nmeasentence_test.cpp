/*
 * Frames bodies through FrameNmeaSentence and compares the text that comes out: "$", the body,
 * "*", two hex digits and CR LF. The tests go through Frame, which passes the body by pointer and
 * size and checks the returned count against the text's length. A refused body has to give count 0
 * and an empty string, so one helper serves both outcomes.
 */
#include "relays/nmeasentence.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Frame(const std::string& body) {
    char out[kNmeaSentenceSize];
    // Filled with a non-zero byte so that a terminator found later was written by the call, also
    // on refusal.
    std::memset(out, '#', sizeof out);
    const size_t n = FrameNmeaSentence(body.data(), body.size(), out);
    EXPECT_EQ(n, std::strlen(out)) << body;
    return out;
}

// The checksum is the XOR of the body's characters, delimiters left out: "O@" is 0x4F ^ 0x40 =
// 0x0F, printed with both digits.
TEST(FrameNmeaSentence, ChecksumsOfWellKnownSentences) {
    // Published examples, each with the checksum it was published with.
    struct Row {
        const char* body;
        const char* sentence;
    };
    const Row rows[] = {
        {"GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",
         "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n"},
        {"GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W",
         "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n"},
        {"GPVTG,054.7,T,034.4,M,005.5,N,010.2,K", "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*48\r\n"},
        {"GPZDA,201530.00,04,07,2002,00,00", "$GPZDA,201530.00,04,07,2002,00,00*60\r\n"},
        {"GPGLL,4916.45,N,12311.12,W,225444,A,", "$GPGLL,4916.45,N,12311.12,W,225444,A,*1D\r\n"},
        // Hand-computed: a leading zero digit, a zero sum, upper-case letters.
        {"O@", "$O@*0F\r\n"},
        {"AA", "$AA*00\r\n"},
        {"a", "$a*61\r\n"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Frame(row.body), row.sentence) << row.body;
    }
}

TEST(FrameNmeaSentence, RefusesWhatASentenceCannotCarryWhole) {
    struct Row {
        const char* name;
        std::string body;
    };
    // The zero-byte row gives its length, 6, because a plain literal would end at "GP" and be
    // accepted.
    const Row rows[] = {
        {"empty body", ""},
        {"one character past 82", std::string(kNmeaBodyMax + 1, 'A')},
        {"far too long", std::string(500, 'A')},
        {"start delimiter", "GPGGA,$,1"},
        {"encapsulation start", "GPGGA,!,1"},
        {"checksum delimiter", "GPGGA,*,1"},
        {"carriage return", "GPGGA,\r,1"},
        {"line feed", "GPGGA,\n"},
        {"zero byte", std::string("GP\0GGA", 6)},
        {"delete", "GPGGA,\x7f"},
        {"byte above 0x7E", "GPGGA,\xc3\xa9"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Frame(row.body), "") << row.name;
    }
}

// Framing adds six characters, "$", "*", two digits, CR and LF, so 76 remain for the body. An even
// count of equal letters XORs to 00.
TEST(FrameNmeaSentence, LongestBodyMakesExactly82Characters) {
    const std::string sentence = Frame(std::string(kNmeaBodyMax, 'A'));
    EXPECT_EQ(sentence.size(), 82u);
    EXPECT_EQ(sentence.substr(sentence.size() - 5), "*00\r\n");
}

}  // namespace
