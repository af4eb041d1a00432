/*
 * Repeats the given write function from the first unwritten byte until the buffer is used up or a
 * call fails.
 */
#include "comm/writeall.h"

#include <cerrno>

IoResult WriteAll(int fd, const void* bytes, size_t n, WriteFn write) {
    const char* p = static_cast<const char*>(bytes);
    size_t written = 0;
    while (written < n) {
        const ssize_t r = write(fd, p + written, n - written);
        if (r > 0) {
            written += static_cast<size_t>(r);
        } else if (r < 0 && errno == EINTR) {
            continue;
        } else {
            // A zero return sets no errno, so EIO replaces a stale value.
            IoResult failed = IoResult::Fail(r == 0 ? EIO : errno);
            failed.count = static_cast<int>(written);
            return failed;
        }
    }
    return IoResult::Done(static_cast<int>(written));
}
