#include "comm/writeall.h"

#include <cerrno>

size_t WriteAll(int fd, const void* bytes, size_t n, WriteFn write) {
    const char* p = static_cast<const char*>(bytes);
    size_t written = 0;
    while (written < n) {
        const ssize_t r = write(fd, p + written, n - written);
        if (r > 0) {
            written += static_cast<size_t>(r);
        } else if (r < 0 && errno == EINTR) {
            continue;
        } else {
            if (r == 0)
                errno = EIO;
            break;
        }
    }
    return written;
}
