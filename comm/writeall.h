// Writing a whole buffer to a descriptor: the one loop the console's writers share (the
// raw log, the diagnostic output, the status file).
#pragma once

#include <sys/types.h>

#include <cstddef>

// write(2) or a stand-in with its contract, for tests.
using WriteFn = ssize_t (*)(int fd, const void* bytes, size_t n);

// Writes the n bytes at `bytes` to `fd`, going on after interrupts and short writes.
// Returns how many were written: n, or fewer when a write failed, errno then saying why
// (EIO when a write took nothing and gave no reason). Waits as write(2) does.
size_t WriteAll(int fd, const void* bytes, size_t n, WriteFn write);
