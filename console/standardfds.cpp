#include "console/standardfds.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

int OpenClosedStandardDescriptors() {
    int opened = 0;
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free number is this one, those below it being open by now.
        const int got = open("/dev/null", O_RDWR);
        if (got < 0)
            continue;
        if (got != fd) {
            dup2(got, fd);
            close(got);
        }
        ++opened;
    }
    return opened;
}
