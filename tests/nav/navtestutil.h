// Helpers shared by the navigator link tests: messages, frames and a scratch folder.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "nav/kearfottmsg.h"
#include "tests/capture.h"

using Bytes = std::vector<uint8_t>;


inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline Bytes TextBytes(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// A message with a correct checksum.
inline KearfottMsg MakeMsg(uint8_t id, const Bytes& payload) {
    KearfottMsg msg{};
    msg.id = id;
    msg.byteCnt = static_cast<uint8_t>(payload.size());
    std::copy(payload.begin(), payload.end(), msg.data);
    msg.checksum = KearfottChecksum(msg);
    return msg;
}

inline Bytes FrameOf(const KearfottMsg& msg) {
    uint8_t buf[kKearfottMaxFrame];
    return Bytes(buf, buf + BuildKearfottFrame(msg, buf));
}

inline Bytes Frame(uint8_t id, const Bytes& payload) {
    return FrameOf(MakeMsg(id, payload));
}

// A fresh folder that is the current directory for the life of the object, so files
// written to the current directory (the raw log) start from a known state even when
// tests run in parallel. Removed with its contents afterwards.
class CScratchDir {
public:
    CScratchDir() : m_old(std::filesystem::current_path()) {
        std::string tmpl = (m_old / "scratch.XXXXXX").string();
        const char* made = mkdtemp(tmpl.data());
        EXPECT_NE(made, nullptr);
        m_path = tmpl;
        std::filesystem::current_path(m_path);
    }
    ~CScratchDir() {
        std::filesystem::current_path(m_old);
        std::filesystem::remove_all(m_path);
    }
    CScratchDir(const CScratchDir&) = delete;
    CScratchDir& operator=(const CScratchDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_old;
    std::filesystem::path m_path;
};
