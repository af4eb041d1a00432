// A link that takes only part of a message: the next send on one descriptor is cut
// short, as a non-blocking send is when the connection's buffer has room for part of
// the bytes only. Sends from this test program go through here; all others pass untouched.
#pragma once

#include <cstddef>

// The next send on `fd` hands at most `bytes` bytes to the connection.
void CutNextSend(int fd, size_t bytes);
