// CollectLine: assembles one line of text, from a start byte through a line feed, from a
// byte source that never blocks. Used by the depth feed ('*' lines over TCP) and the
// Winfrog feed ('$' sentences over a serial line).
//
// A Source provides
//   int Read(char* dst, int limit)  delivers at most `limit` bytes that have arrived: the
//                                   count; 0 when none are queued now; negative when the
//                                   peer is gone and nothing more will come.
//   bool WaitUntil(std::chrono::steady_clock::time_point deadline)
//                                   returns true once bytes may be queued; false when the
//                                   deadline passed first or nothing more can come.
#pragma once

#include <chrono>

// Bytes discarded while hunting for the start byte, at most, in one call. A peer that sends
// nothing but noise costs a bounded amount of work per poll; the hunt resumes next time.
constexpr int kMaxHuntBytes = 4096;

// Discards bytes up to the start byte without waiting for any: what comes before the start
// byte is thrown away anyway, so a later call loses nothing by resuming the hunt. From the
// start byte on it waits, for at most waitMs, until the last byte collected is a line feed;
// one read may bring more than one line, and the collected bytes then end with the later
// line's line feed. Reads never ask for more than fills `cap` bytes.
//
// Returns the count collected (2 to cap - 1), with buf[count] set to 0 so the text is always
// terminated. Returns 0 when no line was completed: no start byte queued, the peer gone,
// the deadline passed, or cap bytes collected without their last being a line feed; the
// bytes taken are lost and buf holds nothing meaningful. `buf` holds cap bytes; cap >= 2.
template <class Source>
int CollectLine(Source& src, char* buf, int cap, char start, int waitMs) {
    for (int hunted = 0;; ++hunted) {
        if (hunted == kMaxHuntBytes || src.Read(buf, 1) != 1)
            return 0;
        if (buf[0] == start)
            break;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    int count = 1;
    while (count < cap && buf[count - 1] != '\n') {
        const int n = src.Read(buf + count, cap - count);
        if (n > 0) {
            count += n;
        } else if (n < 0 || !src.WaitUntil(deadline)) {
            return 0;
        }
    }
    if (count == cap)
        return 0;
    buf[count] = '\0';
    return count;
}
