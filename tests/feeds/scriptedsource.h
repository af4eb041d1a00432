// CScriptedSource: a line source whose bytes arrive in scripted chunks, for driving
// CollectLine without a clock. The first chunk is queued from the start; every wait brings
// the next one, and fails once none is left (as if the deadline had passed), unless the
// script ends with the peer leaving, after which reads report it gone.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

class CScriptedSource {
public:
    explicit CScriptedSource(std::vector<std::string> chunks, bool bGoneAtEnd = false)
        : m_chunks(std::move(chunks)), m_bGoneAtEnd(bGoneAtEnd) {
        Arrive();
    }

    int Read(char* dst, int limit) {
        if (m_queued.empty())
            return (m_bGoneAtEnd && m_next == m_chunks.size()) ? -1 : 0;
        const int n = std::min<int>(limit, static_cast<int>(m_queued.size()));
        std::memcpy(dst, m_queued.data(), n);
        m_queued.erase(0, n);
        return n;
    }

    bool WaitUntil(std::chrono::steady_clock::time_point) { return Arrive(); }

    // What has arrived and is not read yet, followed by what has still to arrive.
    std::string Unread() const {
        std::string rest = m_queued;
        for (size_t i = m_next; i < m_chunks.size(); ++i) rest += m_chunks[i];
        return rest;
    }

private:
    bool Arrive() {
        if (m_next == m_chunks.size())
            return m_bGoneAtEnd;
        m_queued += m_chunks[m_next++];
        return true;
    }

    std::vector<std::string> m_chunks;
    bool m_bGoneAtEnd;
    size_t m_next = 0;
    std::string m_queued;
};
