// CFd: the one owner of a file descriptor in the tree. It closes the descriptor it holds
// when it goes, is moved and never copied, so every early return and every replaced
// descriptor closes what it should, and nothing closes a descriptor twice.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <utility>

class CFd {
public:
    CFd() = default;
    explicit CFd(int fd) : m_fd(fd) {}
    ~CFd() { Reset(); }
    CFd(CFd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    CFd& operator=(CFd&& other) noexcept {
        if (this != &other)
            Reset(std::exchange(other.m_fd, -1));
        return *this;
    }
    CFd(const CFd&) = delete;
    CFd& operator=(const CFd&) = delete;

    // The descriptor, -1 when none is held.
    int Get() const { return m_fd; }
    bool IsValid() const { return m_fd >= 0; }
    // Closes the held descriptor (if any) and takes `fd`.
    void Reset(int fd = -1) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    // Hands the descriptor over to the caller, who closes it; none is held afterwards.
    int Release() { return std::exchange(m_fd, -1); }
    // Closes the held descriptor: 0, or the error number close() gave (the descriptor is
    // gone either way, so it is never closed again). 0 when none was held.
    int Close() {
        if (m_fd < 0)
            return 0;
        const int rc = ::close(std::exchange(m_fd, -1));
        return rc == 0 ? 0 : errno;
    }

private:
    int m_fd = -1;
};
