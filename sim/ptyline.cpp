/*
 * Wraps openpty so that a device can write and read without blocking, and publishes the slave's
 * name through a symbolic link. Open has to succeed first, since polling, reading and writing use
 * the master it stores. The link path is stored as its last step, and the destructor goes by that
 * path to tell whether there is a link to remove.
 */
#include "sim/ptyline.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

CPtyLine::~CPtyLine() {
    if (m_linkPath.empty())
        return;
    // Only our own link goes: another simulator may have taken the name over since.
    char target[PATH_MAX];
    // readlink adds no terminator, so one byte is kept back for it.
    const ssize_t n = ::readlink(m_linkPath.c_str(), target, sizeof target - 1);
    if (n > 0) {
        target[n] = '\0';
        if (m_slaveName == target)
            ::unlink(m_linkPath.c_str());
    }
}

bool CPtyLine::Open(const std::string& linkPath, std::string& error) {
    termios raw{};
    cfmakeraw(&raw);
    cfsetispeed(&raw, B115200);
    cfsetospeed(&raw, B115200);
    int master = -1;
    int slave = -1;
    char name[PATH_MAX];
    if (::openpty(&master, &slave, name, &raw, nullptr) != 0) {
        error = std::string("openpty: ") + std::strerror(errno);
        return false;
    }
    // m_master owns the descriptor from here on, so the failure returns below need no close.
    m_master.Reset(master);
    // Closing our slave descriptor leaves the line hung up until the console opens it;
    // the terminal settings stay with the pseudo-terminal.
    ::close(slave);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    m_slaveName = name;

    struct stat st {};
    // lstat looks at the link itself, so a stale link whose pseudo-terminal is gone is still
    // found.
    if (::lstat(linkPath.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            error = linkPath + ": exists and is not a link; not replacing it";
            return false;
        }
        ::unlink(linkPath.c_str());
    }
    if (::symlink(m_slaveName.c_str(), linkPath.c_str()) != 0) {
        error = linkPath + ": " + std::strerror(errno);
        return false;
    }
    m_linkPath = linkPath;
    return true;
}

bool CPtyLine::IsConnected() const {
    // poll reports POLLHUP without being asked; the zero timeout makes this a snapshot.
    pollfd p{m_master.Get(), POLLIN, 0};
    if (::poll(&p, 1, 0) < 0)
        return false;
    return (p.revents & POLLHUP) == 0;
}

size_t CPtyLine::Write(const uint8_t* bytes, size_t n) {
    const ssize_t w = ::write(m_master.Get(), bytes, n);
    return w > 0 ? static_cast<size_t>(w) : 0;
}

size_t CPtyLine::Read(uint8_t* buf, size_t n) {
    // An empty line and, on Linux, a closed slave both make read fail; either becomes 0.
    const ssize_t r = ::read(m_master.Get(), buf, n);
    return r > 0 ? static_cast<size_t>(r) : 0;
}
