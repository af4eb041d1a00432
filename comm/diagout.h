// The console's diagnostic lines on standard output and standard error, written without
// ever holding the calling thread.
//
// Each stream has a CDiagStream in front of it: the caller formats and queues, a writer
// thread does the blocking writes (see diagstream.h for why). A reader that stalls makes
// lines drop, counted and later reported as "(N diagnostic lines dropped)"; a reader that
// has gone makes them drop likewise and never raises SIGPIPE. Lines of one stream keep
// their order; the text of every line written is exactly what the caller formatted.
//
// The streams are made at their first line and live until the process ends, so a line may
// be written after main returns or never, if the process ends first: exit paths call
// DiagFlush. May be called from any thread, but not in a child after fork().
#pragma once

#include <cstddef>

// Text each stream queues at most, besides the line being written: a few hundred lines.
constexpr size_t kDiagQueueBytes = 64 * 1024;

// printf-like, to standard output. The format carries the line end, as with printf.
// errno is kept.
void DiagOut(const char* format, ...) __attribute__((format(printf, 1, 2)));
// printf-like, to standard error. errno is kept.
void DiagErr(const char* format, ...) __attribute__((format(printf, 1, 2)));
// What perror(prefix) prints when errno is `error`, to standard error: "prefix: <text of
// error>\n", or the text alone when prefix is null or empty. The caller passes the error
// number of its own failed call. errno is kept.
void DiagPerror(const char* prefix, int error);

// Waits at most timeoutMs, in all, for both streams to write what they hold. True when
// nothing is left.
bool DiagFlush(int timeoutMs);
// How long an ending program waits for its queued lines: a reader that does not drain
// them must not keep it from ending.
constexpr int kDiagExitFlushMs = 1000;
// Lines dropped on both streams since the process started (queue full or reader gone).
long long DiagDroppedLines();
// For programs whose diagnostics nobody reads (the fuzz targets, which must stay
// single-threaded and deterministic): from now on every line is thrown away unformatted,
// and no writer thread is started.
void DiagDiscardAll();
