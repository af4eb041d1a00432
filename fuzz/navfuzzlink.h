// The navigator link that the navigator fuzz targets dispatch into, made once in
// LLVMFuzzerInitialize, and the check they make of its texts.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "comm/diagout.h"
#include "comm/serialport.h"
#include "nav/kearfottlink.h"

// Puts libFuzzer's -close_fd_mask=<mask> first among the arguments, so that what the
// link prints stays out of the fuzzer's report (sanitizer reports still print) and a flag
// given on the command line wins; the link's diagnostic lines are thrown away unwritten,
// so the target stays single-threaded. Then makes a link. The link opens its
// raw log in the current directory, so it is made in a folder of its own, which is removed
// at once: a run leaves nothing behind.
// The port the fuzz link is served through: never opened, so every read and write of it
// does nothing.
inline CSerialPort& ClosedFuzzPort() {
    static CSerialPort s_closedPort;
    return s_closedPort;
}

inline CKearfottLink* MakeFuzzLink(int* argc, char*** argv, const char* closeFdMask) {
    static std::vector<char*> s_args(*argv, *argv + *argc);
    static std::string s_quiet;
    s_quiet = std::string("-close_fd_mask=") + closeFdMask;
    s_args.insert(s_args.begin() + 1, s_quiet.data());
    s_args.push_back(nullptr);
    *argc = static_cast<int>(s_args.size()) - 1;
    *argv = s_args.data();

    DiagDiscardAll();
    const std::filesystem::path here = std::filesystem::current_path();
    std::string dir = (std::filesystem::temp_directory_path() / "navfuzz.XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr)
        std::abort();
    std::filesystem::current_path(dir);
    CKearfottLink* pLink = new CKearfottLink();
    std::filesystem::current_path(here);
    std::filesystem::remove_all(dir);
    return pLink;
}

// Aborts, for the fuzzer to report, when a text buffer of the link holds no terminator.
inline void CheckTerminated(const char* text, size_t size) {
    if (std::memchr(text, '\0', size) == nullptr)
        std::abort();
}

inline void CheckLinkTexts(const CKearfottLink& link) {
    CheckTerminated(link.m_msg7Text, sizeof(link.m_msg7Text));
    CheckTerminated(link.m_msg9Text, sizeof(link.m_msg9Text));
    CheckTerminated(link.m_msg11Text, sizeof(link.m_msg11Text));
}
