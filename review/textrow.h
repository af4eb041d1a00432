// CTextRow: one row or line of a file being written, built in a buffer of its own and
// appended to the output with one copy. Room for kRoom bytes: every row of tarvel-log's
// files has at most 40 fields of at most kNumberRoom bytes each.
#pragma once

#include <cstring>
#include <string>

#include "review/navclock.h"
#include "review/numtext.h"

class CTextRow {
public:
    static constexpr size_t kRoom = 2048;

    void Fixed(double value, int decimals) { m_p = PutFixed(m_p, value, decimals); }
    void Int(int64_t value) { m_p = PutInt(m_p, value); }
    void Time(const CNavClock& clock, int64_t counts) { m_p = clock.Put(m_p, counts); }
    void Iso(int64_t millis) { m_p = PutIsoUtc(m_p, millis); }
    void Char(char c) { *m_p++ = c; }
    // A fixed text of the program's own, at most kNumberRoom bytes.
    template <size_t N>
    void Text(const char (&text)[N]) {
        static_assert(N - 1 <= kNumberRoom);
        std::memcpy(m_p, text, N - 1);
        m_p += N - 1;
    }
    // A name of at most kNumberRoom bytes; longer ones are cut there.
    void Name(const char* text) {
        const size_t n = strnlen(text, kNumberRoom);
        std::memcpy(m_p, text, n);
        m_p += n;
    }
    void AppendTo(std::string& out) const { out.append(m_text, static_cast<size_t>(m_p - m_text)); }

private:
    char m_text[kRoom];
    char* m_p = m_text;
};
