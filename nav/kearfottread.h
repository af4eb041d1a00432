// Cutting one navigator frame out of a byte source.
//
// The source is anything with CSerialPort's reading contract:
//   int Read(void* buf, int limit): at most `limit` bytes that have already arrived,
//   0 when none are queued or the source has failed; never waits;
// and, optionally, bool WaitReadable(int timeoutMs) as CSerialPort has it. A source
// without it never waits. CKearfottLink reads its serial port through this; the stream
// fuzzer reads memory.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstring>

#include "nav/kearfottmsg.h"

// Reads up to n bytes into buf, taking what is queued until n have come or a read
// delivers nothing; returns the count (0 to n). Never waits.
template <class TSource>
int ReadQueued(TSource& src, uint8_t* buf, int n) {
    int got = 0;
    while (got < n) {
        const int r = src.Read(buf + got, n - got);
        if (r <= 0)
            break;
        got += r;
    }
    return got;
}

// Reads up to n bytes like ReadQueued; when they have not all arrived, waits for the rest
// until `deadline` if the source can wait. Returns the count (0 to n). Gives up early when
// the source is readable but delivers nothing (a device that has gone).
template <class TSource>
int ReadArriving(TSource& src, uint8_t* buf, int n,
                 std::chrono::steady_clock::time_point deadline) {
    int got = ReadQueued(src, buf, n);
    if constexpr (requires { src.WaitReadable(0); }) {
        using namespace std::chrono;
        while (got < n) {
            const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
            if (left <= 0 || !src.WaitReadable(static_cast<int>(left)))
                break;
            const int r = ReadQueued(src, buf + got, n - got);
            if (r == 0)
                break;
            got += r;
        }
    }
    return got;
}

// Reads one frame into msg. Returns 1 when a whole frame with a correct checksum was
// read, 0 otherwise; logs nothing.
//
// Bytes before the sync byte 0xAA are dropped without a report: a stream joined in the
// middle of a frame, or line noise, just resynchronises. A 0xAA inside a payload may be
// taken for a sync byte; the bogus frame then fails its checksum (reported) and the next
// call hunts on behind the bytes it consumed. Nothing is kept between calls. The hunt
// never waits; once a sync byte is read, the rest of its frame, which the line may still
// be delivering, is waited for until waitMs after the sync byte (a source that cannot wait
// does not). A frame whose bytes have not all arrived by then is lost, with the report
// "only read ..." when its body came short (a short header is dropped silently). On a bad
// checksum the message is reported and msg holds the bytes as read.
template <class TSource>
int ReadKearfottFrame(TSource& src, KearfottMsg& msg, int waitMs = 0) {
    uint8_t header[3];
    do {
        if (src.Read(header, 1) != 1)
            return 0;
    } while (header[0] != kKearfottSync);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);

    if (ReadArriving(src, header + 1, 2, deadline) != 2)
        return 0;
    msg.id = header[1];
    msg.byteCnt = header[2];

    uint8_t buffer[256] = {};
    const int expected = msg.byteCnt + 1;
    const int got = ReadArriving(src, buffer, expected, deadline);
    std::memcpy(msg.data, buffer, msg.byteCnt);
    msg.checksum = buffer[msg.byteCnt];
    if (got != expected) {
        std::printf("only read %d bytes, expected %d bytes\n", got, expected);
        std::perror("readNChars");
        return 0;
    }

    if (msg.checksum != KearfottChecksum(msg)) {
        std::printf("checksum error, msg ID %d, byte cnt %d\n", msg.id, msg.byteCnt);
        return 0;
    }
    return 1;
}
