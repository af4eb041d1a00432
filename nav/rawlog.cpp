#include "nav/rawlog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "comm/diagout.h"
#include "comm/writeall.h"

namespace {

std::string AbsolutePath(const std::string& path) {
    if (path.empty() || path[0] == '/')
        return path;
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) == nullptr)
        return path;
    return std::string(cwd) + "/" + path;
}

// Cuts the last `part` bytes off the file open on `fd`. Returns "", or why it could not.
std::string CutOff(int fd, off_t part) {
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return std::strerror(errno);
    if (st.st_size < part)
        return "the file is shorter than what was written";
    return ftruncate(fd, st.st_size - part) == 0 ? "" : std::strerror(errno);
}

enum class EPlace { InPlace, Deleted, Replaced, Unknown };

// Whether `path` still names the file open on `fd`. A path that names nothing (or whose
// folder has gone) names another file; one that cannot be looked up for another reason
// (a folder made unreadable) tells nothing, and the open file is kept.
EPlace PlaceOf(int fd, const std::string& path) {
    struct stat open {};
    struct stat named {};
    if (fstat(fd, &open) != 0)
        return EPlace::Unknown;
    if (stat(path.c_str(), &named) != 0)
        return errno == ENOENT || errno == ENOTDIR ? EPlace::Deleted : EPlace::Unknown;
    return open.st_dev == named.st_dev && open.st_ino == named.st_ino ? EPlace::InPlace
                                                                      : EPlace::Replaced;
}

void SayOnStandardError(const std::string& line) {
    DiagErr("%s\n", line.c_str());
}

}  // namespace

CRawLog::CRawLog(const std::string& path, NowFn now, SayFn say, bool bOpenNow)
    : m_path(AbsolutePath(path)),
      m_bStarted(bOpenNow),
      m_now(now ? std::move(now) : NowFn(Clock::now)),
      m_say(say ? std::move(say) : SayFn(SayOnStandardError)),
      m_write(::write) {
    if (m_bStarted) {
        Open(m_now());
    } else {
        m_problem = "raw log " + m_path + ": not opened yet; frames are not being logged";
    }
}

void CRawLog::Start() {
    if (m_bStarted)
        return;
    m_bStarted = true;
    m_problem.clear();
    Open(m_now());
}

CRawLog::~CRawLog() {
    Close();
    // The dive's record ends here: what it misses is said once more, with the count.
    if (m_lost > 0) {
        m_say("tarvel: raw log " + m_path + ": closed; " + std::to_string(m_lost) +
              " frames were not logged");
    }
}

void CRawLog::SetWriteFunction(WriteFn fn) {
    m_write = fn != nullptr ? fn : ::write;
}

int CRawLog::Append(const uint8_t* frame, size_t n) {
    const uint16_t length = static_cast<uint16_t>(n);
    if (length != n)
        return -1;
    return Append(frame, n, &length, 1);
}

int CRawLog::Append(const uint8_t* bytes, size_t n, const uint16_t* frameLengths, int frameCount) {
    size_t total = 0;
    for (int i = 0; i < frameCount; ++i) total += frameLengths[i];
    if (frameCount < 0 || total != n)
        return -1;
    if (frameCount == 0)
        return 0;

    const Clock::time_point now = m_now();
    if (!m_fd.IsValid() && (now < m_nextRetry || !Open(now))) {
        Lose(frameCount);
        return 0;
    }

    const IoResult io = WriteAll(m_fd.Get(), bytes, n, m_write);
    const size_t written = static_cast<size_t>(io.count);
    if (io.IsOk()) {
        m_logged += frameCount;
        m_sinceCheck += frameCount;
        if (m_problemKind != EProblem::None)
            Recover();
        return frameCount;
    }

    // With O_APPEND the bytes that went out are the file's last `written` bytes.
    int whole = 0;
    size_t wholeBytes = 0;
    while (whole < frameCount && wholeBytes + frameLengths[whole] <= written) {
        wholeBytes += frameLengths[whole];
        ++whole;
    }
    std::string reason = std::strerror(io.error);
    if (written > wholeBytes) {
        const std::string why = CutOff(m_fd.Get(), static_cast<off_t>(written - wholeBytes));
        if (!why.empty())
            reason += "; the frame written in part could not be cut off: " + why;
    }
    m_logged += whole;
    m_sinceCheck += whole;
    Lose(frameCount - whole);
    // The descriptor is given up: one that a remount or a device error broke stays
    // broken, and the retry opens the file afresh. A file that is no longer at the path
    // took the frames since the last check with it.
    if (!LetGoIfMoved(nullptr))
        Close();
    Fail(EProblem::Write, reason, now);
    return whole;
}

void CRawLog::Retry(Clock::time_point now) {
    if (!m_bStarted)
        return;
    if (m_fd.IsValid()) {
        if (LetGoIfMoved("opening the path again"))
            Open(now);
        return;
    }
    if (now >= m_nextRetry)
        Open(now);
}

bool CRawLog::LetGoIfMoved(const char* then) {
    const EPlace place = PlaceOf(m_fd.Get(), m_path);
    if (place == EPlace::Unknown)
        return false;
    if (place == EPlace::InPlace) {
        m_sinceCheck = 0;
        m_moved.clear();
        return false;
    }
    const long long lost = m_sinceCheck;
    m_sinceCheck = 0;
    m_logged -= lost;
    m_lost += lost;
    ++m_filesLost;
    m_lastMoved = "raw log " + m_path + ": " + (place == EPlace::Deleted ? "deleted" : "replaced") +
                  " while open; " + std::to_string(lost) + " frames were not logged";
    m_moved = m_lastMoved;
    m_say("tarvel: " + m_lastMoved + (then != nullptr ? std::string("; ") + then : ""));
    Close();
    return true;
}

bool CRawLog::Open(Clock::time_point now) {
    CFd fd(open(m_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
    if (!fd.IsValid()) {
        Fail(EProblem::Open, std::strerror(errno), now);
        return false;
    }
    if (flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        Fail(EProblem::Open, err == EWOULDBLOCK ? "locked by another console" : std::strerror(err),
             now);
        return false;
    }
    m_fd = std::move(fd);
    m_sinceCheck = 0;
    // After a write failure the log is not working again until a write goes through.
    if (m_problemKind == EProblem::Open)
        Recover();
    return true;
}

void CRawLog::Close() {
    m_fd.Reset();
}

void CRawLog::Fail(EProblem kind, const std::string& reason, Clock::time_point now) {
    m_problemKind = kind;
    m_nextRetry = now + kRetryInterval;
    std::string problem = "raw log " + m_path + ": " + reason + "; frames are not being logged";
    if (problem == m_problem)
        return;
    m_problem = std::move(problem);
    m_say("tarvel: " + m_problem);
}

void CRawLog::Recover() {
    m_say("tarvel: raw log " + m_path + ": logging again; " + std::to_string(m_lostInProblem) +
          " frames were not logged");
    m_problemKind = EProblem::None;
    m_problem.clear();
    m_lostInProblem = 0;
}

void CRawLog::Lose(int frames) {
    m_lost += frames;
    m_lostInProblem += frames;
}
