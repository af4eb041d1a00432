#include "comm/serialport.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "comm/fd.h"
#include "comm/serialformat.h"

namespace {

std::string& DeviceDirectory() {
    static std::string s_dir;
    return s_dir;
}

// Slaves of Unix 98 pseudo-terminals (majors 136 to 143) and of the old BSD ones (3).
bool IsPseudoTerminal(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    const unsigned m = major(st.st_rdev);
    return (m >= 136 && m <= 143) || m == 3;
}

}  // namespace

CSerialPort::CSerialPort() : m_bOpen(0), m_bGone(0) {}

CSerialPort::~CSerialPort() {
    Close();
}

void CSerialPort::SetDeviceDirectory(const std::string& dir) {
    DeviceDirectory() = dir;
}

std::string CSerialPort::DeviceName(int port) {
    if (port < 1)
        return {};
    const std::string& dir = DeviceDirectory();
    if (dir.empty())
        return "/dev/ttyS" + std::to_string(port - 1);
    return dir + (dir.back() == '/' ? "COM" : "/COM") + std::to_string(port);
}

int CSerialPort::Open(int port, int baud, uint8_t parity, int dataBits, int stopBits) {
    if (m_bOpen)
        return 1;
    // Codes without a termios equivalent are refused before the device is opened, since
    // opening a serial device already raises its modem lines.
    termios probe{};
    if (!MakeSerialFormat(probe, baud, parity, dataBits, stopBits))
        return Refuse("the line settings have no equivalent here");
    const std::string name = DeviceName(port);
    if (name.empty())
        return Refuse("port " + std::to_string(port) + " does not exist");
    return OpenDevice(name, baud, parity, dataBits, stopBits);
}

int CSerialPort::OpenDevice(const std::string& name, int baud, uint8_t parity, int dataBits,
                            int stopBits) {
    if (m_bOpen)
        return 1;
    termios probe{};
    if (!MakeSerialFormat(probe, baud, parity, dataBits, stopBits))
        return Refuse("the line settings have no equivalent here");
    if (name.empty())
        return Refuse("no device is named");

    // Each reason's error number is taken as the call returns, before the text that names
    // it is built.
    CFd fd(open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.IsValid()) {
        const int err = errno;
        return Refuse("cannot open " + name + ": " + std::strerror(err));
    }
    // One opener at a time. TIOCEXCL (below) turns away later unprivileged openers at
    // open(); the advisory lock also turns away privileged ones, which TIOCEXCL lets in.
    if (flock(fd.Get(), LOCK_EX | LOCK_NB) != 0)
        return Refuse(name + " is held by another program");

    termios before;
    if (tcgetattr(fd.Get(), &before) != 0) {
        const int err = errno;
        return Refuse(name + " is not a serial line: " + std::strerror(err));
    }
    termios wanted = before;
    MakeSerialFormat(wanted, baud, parity, dataBits, stopBits);
    // The settings read back are the judge, not tcsetattr's result: the C library may
    // report EINVAL when the driver changed the parity or size bits although it applied
    // the rest, as a pseudo-terminal does (it keeps 8 bits without parity).
    tcsetattr(fd.Get(), TCSANOW, &wanted);
    termios got;
    if (tcgetattr(fd.Get(), &got) != 0 ||
        !SerialFormatHeld(wanted, got, !IsPseudoTerminal(fd.Get()))) {
        tcsetattr(fd.Get(), TCSANOW, &before);
        return Refuse(name + " refused the line settings");
    }
    // A pseudo-terminal has no modem lines and refuses this; nothing depends on it.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ioctl(fd.Get(), TIOCMBIS, &lines);
    ioctl(fd.Get(), TIOCEXCL);

    m_hPort = std::move(fd);
    m_bOpen = 1;
    m_readinessThreshold = 1;
    m_openError.clear();
    return 1;
}

int CSerialPort::Refuse(std::string why) {
    m_openError = std::move(why);
    return 0;
}

int CSerialPort::Close() {
    if (!m_bOpen || !m_hPort.IsValid())
        return 1;
    // The exclusive flag belongs to the terminal, not to the descriptor: on a
    // pseudo-terminal whose master stays open it would outlive close() and keep every
    // unprivileged opener out.
    ioctl(m_hPort.Get(), TIOCNXCL);
    m_hPort.Reset();
    m_bOpen = 0;
    m_bGone = 0;
    return 1;
}

int CSerialPort::BytesWaiting() {
    if (!m_bOpen || !m_hPort.IsValid())
        return 0;
    // Fails with EIO once the device has gone (a hung-up terminal): nothing is queued.
    int queued = 0;
    if (ioctl(m_hPort.Get(), FIONREAD, &queued) != 0 || queued < 0)
        return 0;
    return queued;
}

int CSerialPort::BytesQueuedOut() {
    if (!m_bOpen || !m_hPort.IsValid())
        return 0;
    int queued = 0;
    if (ioctl(m_hPort.Get(), TIOCOUTQ, &queued) != 0 || queued < 0)
        return 0;
    return queued;
}

int CSerialPort::Read(void* buf, int limit, IoResult* pResult) {
    const IoResult result = ReadSome(buf, limit);
    if (pResult != nullptr)
        *pResult = result;
    return result.count;
}

IoResult CSerialPort::ReadSome(void* buf, int limit) {
    if (!m_bOpen || !m_hPort.IsValid())
        return IoResult::Fail(EBADF);
    if (buf == nullptr || limit <= 0)
        return IoResult::Done(0);
    for (;;) {
        const ssize_t n = read(m_hPort.Get(), buf, static_cast<size_t>(limit));
        if (n > 0)
            return IoResult::Done(static_cast<int>(n));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return IoResult::Pending();
        // Non-blocking, an empty line is EAGAIN: end of file (a hung-up line) and errors
        // such as EIO (a pseudo-terminal whose other end closed, a device unplugged)
        // mean the device has gone.
        m_bGone = 1;
        return IoResult::Ended(n < 0 ? errno : 0);
    }
}

void CSerialPort::SetReadinessThreshold(int bytes) {
    bytes = std::clamp(bytes, 1, kMaxReadinessThreshold);
    if (!m_bOpen || !m_hPort.IsValid() || bytes == m_readinessThreshold)
        return;
    // Readiness honours VMIN while VTIME is 0, as Open leaves it; a non-blocking read
    // ignores both. A driver is not set up again for a change of the control characters
    // alone, so the line's bytes are never disturbed.
    termios t;
    if (tcgetattr(m_hPort.Get(), &t) != 0)
        return;
    t.c_cc[VMIN] = static_cast<cc_t>(bytes);
    if (tcsetattr(m_hPort.Get(), TCSANOW, &t) == 0)
        m_readinessThreshold = bytes;
}

bool CSerialPort::ReadByLines() {
    if (!m_bOpen || !m_hPort.IsValid())
        return false;
    termios t;
    if (tcgetattr(m_hPort.Get(), &t) != 0)
        return false;
    t.c_lflag |= ICANON;
    t.c_lflag &= ~(IEXTEN | ISIG | ECHO | ECHOE | ECHOK | ECHONL);
    // Only the line feed ends a line; no byte erases, kills, ends the input or signals.
    for (const int special : {VEOF, VEOL, VEOL2, VERASE, VKILL, VWERASE, VREPRINT, VLNEXT, VDISCARD,
                              VINTR, VQUIT, VSUSP, VSTART, VSTOP})
        t.c_cc[special] = _POSIX_VDISABLE;
    if (tcsetattr(m_hPort.Get(), TCSANOW, &t) != 0)
        return false;
    termios got;
    return tcgetattr(m_hPort.Get(), &got) == 0 && (got.c_lflag & ICANON) != 0;
}

int CSerialPort::Write(const void* buf, int n, IoResult* pResult) {
    IoResult result = IoResult::Fail(EBADF);
    if (m_bOpen && m_hPort.IsValid()) {
        const ssize_t written =
            buf == nullptr || n <= 0 ? 0 : write(m_hPort.Get(), buf, static_cast<size_t>(n));
        if (written >= 0)
            result = written < n ? IoResult::Pending(static_cast<int>(written))
                                 : IoResult::Done(static_cast<int>(written));
        else if (errno == EAGAIN || errno == EWOULDBLOCK)
            result = IoResult::Pending(0, errno);
        else
            result = IoResult::Fail(errno);
    }
    if (pResult != nullptr)
        *pResult = result;
    return result.count;
}
