/*
 * Defines the program's own send, which shortens one armed call and forwards the rest to the next
 * definition.
 */
#include "tests/faults/shortsend.h"

#include <dlfcn.h>
#include <sys/socket.h>

#include <algorithm>

namespace {

int s_cutFd = -1;
size_t s_cutBytes = 0;

}  // namespace

void CutNextSend(int fd, size_t bytes) {
    s_cutFd = fd;
    s_cutBytes = bytes;
}

// Stands in for the C library's send within this program.
extern "C" ssize_t send(int fd, const void* buf, size_t n, int flags) {
    using SendFn = ssize_t (*)(int, const void*, size_t, int);
    // RTLD_NEXT skips this definition; calling send by name here would recurse.
    static const auto s_pfnSend = reinterpret_cast<SendFn>(dlsym(RTLD_NEXT, "send"));
    if (fd == s_cutFd) {
        // Disarmed before sending, so the cut applies once even if the send fails.
        s_cutFd = -1;
        n = std::min(n, s_cutBytes);
    }
    return s_pfnSend(fd, buf, n, flags);
}
