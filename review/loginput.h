// Opening and reading the logs tarvel-log is given, and saying what is wrong with one
// that cannot be read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "review/logoptions.h"
#include "review/logtally.h"

// A log opened for reading; closes itself.
class CLogFile {
public:
    CLogFile() = default;
    ~CLogFile();
    CLogFile(CLogFile&& other) noexcept;
    CLogFile& operator=(CLogFile&& other) noexcept;
    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;

    // Opens `name` ("-": standard input, left open at the end). False with the reason in
    // `problem` (without the name) and the exit code it means: kExitUnreadable for a
    // missing file, a folder or no permission, kExitNotALog for an empty file.
    bool Open(const std::string& name, std::string& problem, ELogExit& code);

    // Reads the log to its end in pieces of kChunk bytes, giving each to
    // feed(const uint8_t* p, size_t n). False with the reason in `problem` when a read
    // fails (what was read before has been given).
    template <class Fn>
    bool ReadAll(Fn&& feed, std::string& problem) {
        for (;;) {
            const long n = ReadChunk(problem);
            if (n < 0)
                return false;
            if (n == 0)
                return true;
            feed(m_buffer, static_cast<size_t>(n));
        }
    }

    static constexpr size_t kChunk = 1 << 18;

private:
    // Bytes read into m_buffer, 0 at the end, -1 on failure.
    long ReadChunk(std::string& problem);

    int m_fd = -1;
    bool m_bOwned = false;
    uint8_t* m_buffer = nullptr;
};

// What a log that was read whole is: kExitOk, kExitDamaged, or kExitNotALog (nothing in
// it, or no frame in it), with the line to say on standard error for the last two
// (without the program's name), empty for kExitOk.
ELogExit JudgeLog(const LogTally& tally, std::string& line);
