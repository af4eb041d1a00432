/*
 * Opens one log, hands out its bytes in chunks, and turns a finished tally into an exit code with
 * a message. Open does the checks that need no reading and allocates the buffer last, so ReadChunk
 * may be called only after Open has returned true. The object owns the buffer, and the descriptor
 * too unless it is standard input. JudgeLog works from the tally alone, once the log has been read
 * to its end.
 */
#include "review/loginput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "review/numtext.h"

CLogFile::~CLogFile() {
    if (m_bOwned && m_fd >= 0)
        close(m_fd);
    delete[] m_buffer;
}

CLogFile::CLogFile(CLogFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)),
      m_bOwned(std::exchange(other.m_bOwned, false)),
      m_buffer(std::exchange(other.m_buffer, nullptr)) {}

// The swap hands this object's old descriptor and buffer to `other`, whose destructor releases
// them.
CLogFile& CLogFile::operator=(CLogFile&& other) noexcept {
    if (this != &other) {
        std::swap(m_fd, other.m_fd);
        std::swap(m_bOwned, other.m_bOwned);
        std::swap(m_buffer, other.m_buffer);
    }
    return *this;
}

bool CLogFile::Open(const std::string& name, std::string& problem, ELogExit& code) {
    code = kExitUnreadable;
    int fd = STDIN_FILENO;
    if (name != "-") {
        fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            problem = std::strerror(errno);
            return false;
        }
        m_bOwned = true;
    }
    // Stored before the checks below, so the destructor closes the file when one of them refuses
    // it.
    m_fd = fd;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        problem = std::strerror(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        problem = "a folder, not a raw log";
        return false;
    }
    // A pipe can show size 0 with data still to come, so only a regular file is refused here; a
    // pipe that brings nothing is caught by JudgeLog.
    if (S_ISREG(st.st_mode) && st.st_size == 0) {
        problem = "empty: no frames";
        code = kExitNotALog;
        return false;
    }
    m_buffer = new uint8_t[kChunk];
    return true;
}

long CLogFile::ReadChunk(std::string& problem) {
    for (;;) {
        const ssize_t n = read(m_fd, m_buffer, kChunk);
        if (n >= 0)
            return static_cast<long>(n);
        // A signal that came before any data is no failure: the read is tried again.
        if (errno == EINTR)
            continue;
        problem = std::strerror(errno);
        return -1;
    }
}

ELogExit JudgeLog(const LogTally& tally, std::string& line) {
    line.clear();
    if (tally.bytes == 0) {
        line = "empty: no frames";
        return kExitNotALog;
    }
    if (tally.frames == 0) {
        line = "not a raw log: no navigator frame in ";
        AppendInt(line, static_cast<int64_t>(tally.bytes));
        line += tally.bytes == 1 ? " byte" : " bytes";
        return kExitNotALog;
    }
    if (!tally.IsDamaged())
        return kExitOk;
    const char* separator = "";
    if (tally.damageBytes > 0) {
        AppendInt(line, static_cast<int64_t>(tally.damageBytes));
        line += tally.damageBytes == 1 ? " byte" : " bytes";
        line += " of damage in ";
        AppendInt(line, static_cast<int64_t>(tally.damageStretches));
        line += tally.damageStretches == 1 ? " stretch" : " stretches";
        line += ", the first at offset ";
        // damageBytes above 0 means AddDamage has run, and its first call lists its stretch, so
        // front() exists.
        AppendInt(line, static_cast<int64_t>(tally.damageListed.front().offset));
        separator = "; ";
    }
    if (tally.cut) {
        line += separator;
        line += "a frame cut at the end (offset ";
        AppendInt(line, static_cast<int64_t>(tally.cut->offset));
        line += ", ";
        AppendInt(line, static_cast<int64_t>(tally.cut->have));
        // 12 bytes of a 50-byte frame read "12 of 50 bytes"; when the byte count itself was cut
        // off, need is 0 and 2 bytes read "2 bytes".
        if (tally.cut->need > 0) {
            line += " of ";
            AppendInt(line, static_cast<int64_t>(tally.cut->need));
        }
        line += " bytes)";
        separator = "; ";
    }
    const uint64_t refused = tally.navWrongLength + tally.dvlWrongLength;
    if (refused > 0) {
        line += separator;
        AppendInt(line, static_cast<int64_t>(refused));
        line += refused == 1 ? " navigation or DVL frame" : " navigation or DVL frames";
        line += " refused for their length";
    }
    line += "; every good frame was read";
    return kExitDamaged;
}
