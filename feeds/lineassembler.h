// CLineAssembler: lines of text out of a byte stream that arrives in pieces.
//
// Bytes are fed as they are read, in chunks of any size; a line split over any number of
// chunks completes when its line feed comes, and nothing ever waits. The state between
// chunks is the line begun so far, at most LineFormat::maxLength bytes, so a stream of
// any length costs bounded memory and work in proportion to the bytes fed.
//
// With a start byte ('*' for depth lines, '$' for position sentences) a line runs from
// it through the next line feed. Bytes before the start byte are dropped. A start byte
// inside a line begins a new line and drops the one it cut: a sentence that stopped
// mid-line loses only itself, and the next is kept. A line that reaches maxLength bytes
// without a line feed is dropped, and so is everything up to the next start byte.
//
// Without a start byte (CTD records) every byte may begin a record, which ends at a line
// feed or, when maxLength bytes have come without one, right there: a stream without line
// feeds costs bounded memory and is cut record by record, and the record check
// (ctdrecord.h) refuses each such cut record.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>

struct LineFormat {
    char start;     // the byte that begins a line; '\0' for none
    int maxLength;  // the longest line, its line feed included
};

class CLineAssembler {
public:
    explicit CLineAssembler(const LineFormat& format) : m_format(format) {}

    // Calls onLine(const char* line, int length) for every line completed by these
    // bytes, in order; `line` holds `length` bytes (its line feed included, when it has
    // one) and a terminating zero, and is valid during the call only.
    template <class Fn>
    void Feed(const char* p, size_t n, Fn&& onLine) {
        const char* const end = p + n;
        while (p < end) {
            if (!m_bInLine) {
                if (m_format.start != '\0') {
                    // Hunting: everything before the start byte goes.
                    const void* pStart = std::memchr(p, m_format.start, end - p);
                    if (pStart == nullptr)
                        return;
                    p = static_cast<const char*>(pStart);
                    m_line[0] = *p++;
                    m_len = 1;
                } else {
                    m_len = 0;
                }
                m_bInLine = true;
                continue;
            }
            // The bytes that still fit in a line, up to the first that ends it (a line
            // feed) or cuts it (the start byte of the next line).
            const size_t fit = std::min(static_cast<size_t>(end - p),
                                        static_cast<size_t>(m_format.maxLength - m_len));
            const char* pFeed = static_cast<const char*>(std::memchr(p, '\n', fit));
            const size_t upTo = pFeed != nullptr ? static_cast<size_t>(pFeed - p) : fit;
            const void* pCut =
                m_format.start != '\0' ? std::memchr(p, m_format.start, upTo) : nullptr;
            if (pCut != nullptr) {
                p = static_cast<const char*>(pCut);
                m_bInLine = false;  // the line is cut: it is dropped, the next begins here
                continue;
            }
            const size_t take = pFeed != nullptr ? upTo + 1 : fit;
            std::memcpy(m_line + m_len, p, take);
            m_len += static_cast<int>(take);
            p += take;
            if (pFeed != nullptr || m_len == m_format.maxLength) {
                // A line feed ends a line; without one a record ends at its longest, and
                // a line that long is dropped.
                if (pFeed != nullptr || m_format.start == '\0') {
                    m_line[m_len] = '\0';
                    onLine(static_cast<const char*>(m_line), m_len);
                }
                m_bInLine = false;
            }
        }
    }

    // Drops the line begun so far, as when its stream was closed and is opened again.
    void Reset() {
        m_len = 0;
        m_bInLine = false;
    }

    // The longest line any format may give, and so the buffer's size.
    static constexpr int kMaxLength = 255;

private:
    LineFormat m_format;
    char m_line[kMaxLength + 1];
    int m_len = 0;
    bool m_bInLine = false;
};
