// Writing a whole buffer to a descriptor: the one loop the console's writers share (the
// raw log, the diagnostic output, the status file).
#pragma once

#include <sys/types.h>

#include <cstddef>

#include "comm/ioresult.h"

// write(2) or a stand-in with its contract (the count, or -1 with errno set), for tests.
using WriteFn = ssize_t (*)(int fd, const void* bytes, size_t n);

// Writes the n bytes at `bytes` to `fd`, going on after interrupts and short writes.
// Ok with the count n; or Failed with the count written before the write that failed and
// that write's error number (EIO when a write took nothing and gave no reason). Waits as
// write(2) does.
IoResult WriteAll(int fd, const void* bytes, size_t n, WriteFn write);
