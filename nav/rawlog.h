// CRawLog: the navigator's raw log, every accepted frame as it came over the wire,
// appended in order of arrival.
//
// The log only ever grows by whole frames. The frames of one wake-up go out in one write
// to a descriptor opened for appending; when the write falls short (disk full, quota, file
// size limit), the file is cut back to the last whole frame that made it, and the frames
// behind it count as lost. Earlier runs' frames are kept.
//
// The log is held with an exclusive lock for as long as it is open, so a second console
// started in the same folder keeps out of it (and says so). The lock is advisory and per
// open file, so it also keeps a second CRawLog in this process away.
//
// Nothing fails in silence. When the log cannot be opened (folder or file read-only or
// immutable, locked by another console) or a write fails, one line goes to standard error,
// e.g.
//   tarvel: raw log /data/dive7/kearfottRaw.out: No space left on device; frames are not
//   being logged
// and the same text, without "tarvel: ", is Problem() for the window. A problem that stays
// the same is not said again. Every kRetryInterval the log is opened afresh (when frames
// are offered, or from Retry); once frames go out again, or the open succeeds after an
// open problem, one more line says so with the frames lost meanwhile:
//   tarvel: raw log /data/dive7/kearfottRaw.out: logging again; 12 frames were not logged
//
// A log deleted or replaced under the console (rm, or another file renamed over its name)
// is noticed: once a second (Retry, from the console's timer) and after any failed write,
// the open file is compared with what the path names now (device and inode; a path that
// names nothing counts as different). When they differ, one line says so, e.g.
//   tarvel: raw log /data/dive7/kearfottRaw.out: deleted while open; 40 frames were not
//   logged; opening the path again
// and the path is opened afresh (created when missing) and logging goes on there. Which
// frames went only into the lost file can be known only approximately: the rule is that
// the frames written since the last check that found the file in place count as lost
// (they move from FramesLogged to FramesLost); those before it count as logged.
//
// Runs on the dialog's thread only; no lock. Waits for nothing but the one write to the
// file per call.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "comm/fd.h"
#include "comm/writeall.h"

class CRawLog {
public:
    using Clock = std::chrono::steady_clock;
    // The time now; tests drive it without sleeping.
    using NowFn = std::function<Clock::time_point()>;
    // Receives each line to say, as in the header comment, without its line end.
    using SayFn = std::function<void(const std::string& line)>;
    // write(2) or a stand-in with its contract, for tests.
    using WriteFn = ::WriteFn;

    // How long after a failure the log is opened again.
    static constexpr std::chrono::seconds kRetryInterval{5};

    // Opens `path` (relative to the current folder, which is fixed here: messages and
    // later opens use the absolute path) for appending, created when missing; with
    // bOpenNow false, not before Start. An empty `now` is the steady clock; an empty `say`
    // writes to standard error through the diagnostic output.
    explicit CRawLog(const std::string& path, NowFn now = {}, SayFn say = {}, bool bOpenNow = true);
    // Closes the log, which releases its lock; says how many frames were not logged, when
    // any were not.
    ~CRawLog();
    CRawLog(const CRawLog&) = delete;
    CRawLog& operator=(const CRawLog&) = delete;

    // Appends frameCount frames, laid out back to back in `bytes` (n bytes in all; frame i
    // is frameLengths[i] bytes long), with one write. Returns how many frames were logged,
    // from the first on: all of them, fewer when the write fell short, 0 while the log is
    // not open or still failing (the retry is not due). The rest count as lost. Returns -1,
    // and writes and counts nothing, when the lengths do not add up to n.
    int Append(const uint8_t* bytes, size_t n, const uint16_t* frameLengths, int frameCount);
    // One frame of n bytes: 1 logged, 0 lost.
    int Append(const uint8_t* frame, size_t n);

    // Opens a log made with bOpenNow false (once: later calls do nothing). Until then
    // nothing is opened or created, Retry does nothing and Problem() says it is not open.
    void Start();

    // For the console's timer, once a second: opens the log again when it is not open and
    // the retry is due at `now`, so that a log that comes back is seen before frames
    // arrive; while it is open, checks that the path still names the open file, and opens
    // the path afresh when it does not (see the top).
    void Retry(Clock::time_point now);

    // Empty while logging works; else what is wrong, e.g. "raw log /abs/kearfottRaw.out:
    // locked by another console; frames are not being logged". After the file was found
    // deleted or replaced, and until the next check finds the new one in place, that line
    // (without "tarvel: " and the reopening), even while logging works again.
    const std::string& Problem() const { return m_problem.empty() ? m_moved : m_problem; }
    bool IsLogging() const { return m_problem.empty(); }
    // Frames in the log, and frames that could not be written or went only into a file that
    // was lost, since the object was made.
    long long FramesLogged() const { return m_logged; }
    long long FramesLost() const { return m_lost; }
    // Times the open file was found deleted or replaced, and the last such line (without
    // "tarvel: " and the reopening; empty before the first).
    long long FilesLost() const { return m_filesLost; }
    const std::string& LastFileLost() const { return m_lastMoved; }
    // The log's absolute path.
    const std::string& Path() const { return m_path; }

    // Replaces write(2) for tests; null restores it.
    void SetWriteFunction(WriteFn fn);

private:
    enum class EProblem { None, Open, Write };

    // Opens and locks the log; on failure sets the open problem and schedules the retry.
    bool Open(Clock::time_point now);
    void Close();
    // Records a failure: the text is said when it differs from the current problem.
    void Fail(EProblem kind, const std::string& reason, Clock::time_point now);
    // Ends a problem: says so, with the frames lost since it began.
    void Recover();
    void Lose(int frames);
    // Compares the open file with what the path names now. In place: the frames so far
    // stay logged. Deleted or replaced: says so (with `then`, what happens next, when not
    // null), counts the frames written since the last check as lost, closes the file and
    // returns true.
    bool LetGoIfMoved(const char* then);

    std::string m_path;
    bool m_bStarted;
    NowFn m_now;
    SayFn m_say;
    WriteFn m_write;
    CFd m_fd;
    EProblem m_problemKind = EProblem::None;
    std::string m_problem;
    Clock::time_point m_nextRetry{};
    long long m_logged = 0;
    long long m_lost = 0;
    long long m_lostInProblem = 0;  // since the current problem began
    long long m_sinceCheck = 0;     // frames written to the open file since it was checked
    long long m_filesLost = 0;
    std::string m_moved;      // the last file lost, until the next check finds one in place
    std::string m_lastMoved;  // the last file lost
};
