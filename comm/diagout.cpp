/*
 * Formats diagnostic lines in the calling thread and passes each to one of two CDiagStream queues,
 * one per descriptor, made on first use. DiagOut and DiagErr share Queue and Format, while
 * DiagPerror builds its own text. A shared flag makes lines go unformatted, and DiagFlush and
 * DiagDroppedLines combine the results of both streams.
 */
#include "comm/diagout.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "comm/diagstream.h"

namespace {

std::atomic<bool> s_bDiscard{false};

// Never destroyed: a writer may still be inside a write when the process ends, and
// destroying the stream would wait for it.
CDiagStream& StdoutStream() {
    // Initialising a local static is thread-safe, so two threads printing their first lines
    // together still get one stream.
    static CDiagStream* s_pStream = new CDiagStream(STDOUT_FILENO, kDiagQueueBytes);
    return *s_pStream;
}

CDiagStream& StderrStream() {
    static CDiagStream* s_pStream = new CDiagStream(STDERR_FILENO, kDiagQueueBytes);
    return *s_pStream;
}

std::string Format(const char* format, va_list args) {
    va_list again;
    // The first vsnprintf uses up `args`, so a second pass needs its own copy.
    va_copy(again, args);
    char small[256];
    const int length = std::vsnprintf(small, sizeof small, format, args);
    std::string text;
    if (length < 0) {
        va_end(again);
        return text;
    }
    // The length excludes the terminator: 255 characters fit in `small`, 256 take the second pass.
    if (static_cast<size_t>(length) < sizeof small) {
        text.assign(small, static_cast<size_t>(length));
    } else {
        // One byte more for the terminator vsnprintf writes, trimmed off again below.
        text.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(static_cast<size_t>(length));
    }
    va_end(again);
    return text;
}

// Formats and queues one line on `stream`, keeping errno.
void Queue(CDiagStream& stream, const char* format, va_list args) {
    if (s_bDiscard.load(std::memory_order_relaxed))
        return;
    const int savedErrno = errno;
    stream.Add(Format(format, args));
    errno = savedErrno;
}

}  // namespace

void DiagOut(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Queue(StdoutStream(), format, args);
    va_end(args);
}

void DiagErr(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Queue(StderrStream(), format, args);
    va_end(args);
}

void DiagPerror(const char* prefix, int error) {
    if (s_bDiscard.load(std::memory_order_relaxed))
        return;
    const int savedErrno = errno;
    std::string text;
    if (prefix != nullptr && *prefix != '\0')
        text = std::string(prefix) + ": ";
    text += std::strerror(error);
    text += '\n';
    StderrStream().Add(std::move(text));
    errno = savedErrno;
}

bool DiagFlush(int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    // One deadline covers both waits: if standard output takes 700 of 1000 ms, standard error gets
    // the remaining 300. With no time left it is still checked once, with a wait of 0.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const bool bOut = StdoutStream().Flush(timeoutMs);
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    const bool bErr = StderrStream().Flush(left > 0 ? static_cast<int>(left) : 0);
    return bOut && bErr;
}

long long DiagDroppedLines() {
    return StdoutStream().Dropped() + StderrStream().Dropped();
}

void DiagDiscardAll() {
    s_bDiscard.store(true, std::memory_order_relaxed);
}
