#include "comm/serialport.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kPort = 5;

// A pseudo-terminal standing in for serial port kPort: while the object lives, the
// serial-device directory is a temporary folder whose COM<kPort> links to the slave.
// The master is the far end of the line.
class CPtyLine {
public:
    CPtyLine() {
        char name[128];
        if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
            std::abort();
        m_slaveName = name;
        char dir[] = "/tmp/tarvel-comm-XXXXXX";
        if (mkdtemp(dir) == nullptr)
            std::abort();
        m_dir = dir;
        m_link = m_dir + "/COM" + std::to_string(kPort);
        if (symlink(m_slaveName.c_str(), m_link.c_str()) != 0)
            std::abort();
        CSerialPort::SetDeviceDirectory(m_dir);
    }
    ~CPtyLine() {
        CSerialPort::SetDeviceDirectory("");
        CloseFarEnd();
        close(m_slave);
        unlink(m_link.c_str());
        rmdir(m_dir.c_str());
    }
    CPtyLine(const CPtyLine&) = delete;
    CPtyLine& operator=(const CPtyLine&) = delete;

    const std::string& SlaveName() const { return m_slaveName; }
    // The test's own descriptor on the device, for reading its settings back.
    int Slave() const { return m_slave; }

    void FarWrite(const std::string& bytes) {
        ASSERT_EQ(write(m_master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // What the port sent, up to n bytes; stops early only when nothing comes for 2 s.
    std::string FarRead(size_t n) {
        std::string got;
        char buf[512];
        while (got.size() < n) {
            pollfd p{m_master, POLLIN, 0};
            if (poll(&p, 1, 2000) != 1)
                break;
            const ssize_t k = read(m_master, buf, std::min(sizeof buf, n - got.size()));
            if (k <= 0)
                break;
            got.append(buf, static_cast<size_t>(k));
        }
        return got;
    }
    void CloseFarEnd() {
        if (m_master >= 0)
            close(m_master);
        m_master = -1;
    }

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_slaveName;
    std::string m_dir;
    std::string m_link;
};

// Bytes written at the far end reach the slave's queue through a kernel work item, not
// within write(): wait (up to 2 s) until at least n are queued, and return the count.
int AwaitQueued(CSerialPort& port, int n) {
    for (int i = 0; i < 2000 && port.BytesWaiting() < n; ++i) usleep(1000);
    return port.BytesWaiting();
}

int OpenDescriptors() {
    int n = 0;
    DIR* d = opendir("/proc/self/fd");
    while (readdir(d) != nullptr) ++n;
    closedir(d);
    return n;
}

// Runs `body` in a child process and returns its exit status (0 to 255).
int InChild(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

int OpenNavigatorPort(CSerialPort& port) {
    return port.Open(kPort, 115200, 1, 8, 0);
}

TEST(SerialPort, DeviceNames) {
    struct Row {
        const char* name;
        const char* dir;
        int port;
        const char* device;
    };
    const Row rows[] = {
        {"COM1 is ttyS0", "", 1, "/dev/ttyS0"},
        {"COM4 is ttyS3", "", 4, "/dev/ttyS3"},
        {"port 0", "", 0, ""},
        {"negative port with a folder", "/run/com", -2, ""},
        {"folder", "/run/com", 3, "/run/com/COM3"},
        {"folder with a slash", "/run/com/", 12, "/run/com/COM12"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CSerialPort::SetDeviceDirectory(r.dir);
        EXPECT_EQ(CSerialPort::DeviceName(r.port), r.device);
    }
    CSerialPort::SetDeviceDirectory("");
}

TEST(SerialPort, ClosedPortDoesNothing) {
    struct Row {
        const char* name;
        bool bOpenFirst;
    };
    const Row rows[] = {{"never opened", false}, {"opened and closed", true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CPtyLine line;
        line.FarWrite("queued");
        CSerialPort port;
        if (r.bOpenFirst) {
            ASSERT_EQ(OpenNavigatorPort(port), 1);
            ASSERT_EQ(AwaitQueued(port, 6), 6);
            EXPECT_EQ(port.Close(), 1);
        }
        char buf[8] = "xxxxxxx";
        EXPECT_FALSE(port.IsOpen());
        EXPECT_EQ(port.BytesWaiting(), 0);
        IoResult read{EIo::Ok, 99, 0};
        EXPECT_EQ(port.Read(buf, sizeof buf, &read), 0);
        EXPECT_STREQ(buf, "xxxxxxx");
        EXPECT_EQ(read.status, EIo::Failed);
        EXPECT_EQ(read.error, EBADF);
        EXPECT_EQ(read.count, 0);
        IoResult written{EIo::Ok, 99, 0};
        EXPECT_EQ(port.Write("abc", 3, &written), 0);
        EXPECT_EQ(written.status, EIo::Failed);
        EXPECT_EQ(written.error, EBADF);
        EXPECT_EQ(port.Close(), 1);
        EXPECT_EQ(port.Close(), 1);
    }
}

TEST(SerialPort, ReadDeliversQueuedBytesWithinLimit) {
    struct Row {
        const char* name;
        std::string queued;
        int limit;
        std::string delivered;
        int left;
        EIo status;
    };
    const Row rows[] = {
        {"nothing queued", "", 4, "", 0, EIo::WouldBlock},
        {"limit 1 of 5", "abcde", 1, "a", 4, EIo::Ok},
        {"limit 0", "abcde", 0, "", 5, EIo::Ok},
        {"limit equal to the queue", "abcde", 5, "abcde", 0, EIo::Ok},
        {"limit above the queue", "abcde", 12, "abcde", 0, EIo::Ok},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CPtyLine line;
        CSerialPort port;
        ASSERT_EQ(OpenNavigatorPort(port), 1);
        line.FarWrite(r.queued);
        ASSERT_EQ(AwaitQueued(port, static_cast<int>(r.queued.size())),
                  static_cast<int>(r.queued.size()));
        std::string buf(16, '#');
        IoResult read;
        const int n = port.Read(buf.data(), r.limit, &read);
        ASSERT_EQ(n, static_cast<int>(r.delivered.size()));
        EXPECT_EQ(read.status, r.status);
        EXPECT_EQ(read.count, n);
        EXPECT_EQ(read.error, 0);
        EXPECT_EQ(buf.substr(0, n), r.delivered);
        EXPECT_EQ(buf.substr(n), std::string(16 - n, '#')) << "wrote past the delivered bytes";
        EXPECT_EQ(port.BytesWaiting(), r.left);
    }
}

TEST(SerialPort, EveryByteValuePassesUnaltered) {
    CPtyLine line;
    CSerialPort port;
    ASSERT_EQ(OpenNavigatorPort(port), 1);
    std::string all(256, '\0');
    for (int i = 0; i < 256; ++i) all[i] = static_cast<char>(i);

    line.FarWrite(all);
    ASSERT_EQ(AwaitQueued(port, 256), 256);
    std::string in(256, '\0');
    EXPECT_EQ(port.Read(in.data(), 256), 256);
    EXPECT_EQ(in, all) << "input was translated (CR/LF, signals, flow control or parity)";

    EXPECT_EQ(port.Write(all.data(), 256), 256);
    EXPECT_EQ(line.FarRead(256), all) << "output was translated";
}

TEST(SerialPort, DeviceHoldsTheSettingsOpenApplied) {
    struct Row {
        const char* name;
        int baud;
        uint8_t parity;
        int dataBits;
        int stopBits;
        speed_t speed;
        tcflag_t sense;  // PARODD, CMSPAR and CSTOPB as applied
    };
    // A pseudo-terminal always reports 8 data bits and no parity enable, so the table
    // checks what it does keep: speed, parity sense, sticky parity, stop bits.
    const Row rows[] = {
        {"navigator", 115200, 1, 8, 0, B115200, PARODD},
        {"winfrog", 9600, 0, 8, 0, B9600, 0},
        {"even, two stop bits", 19200, 2, 7, 2, B19200, CSTOPB},
        {"mark", 4800, 3, 8, 0, B4800, CMSPAR | PARODD},
        {"space, two stop bits", 57600, 4, 8, 2, B57600, CMSPAR | CSTOPB},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CPtyLine line;
        CSerialPort port;
        ASSERT_EQ(port.Open(kPort, r.baud, r.parity, r.dataBits, r.stopBits), 1);
        termios t;
        ASSERT_EQ(tcgetattr(line.Slave(), &t), 0);
        EXPECT_EQ(cfgetispeed(&t), r.speed);
        EXPECT_EQ(cfgetospeed(&t), r.speed);
        EXPECT_EQ(t.c_cflag & (PARODD | CMSPAR | CSTOPB), r.sense);
        EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD | CRTSCTS), CLOCAL | CREAD);
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
        EXPECT_EQ(t.c_iflag & (ICRNL | IXON | IXOFF), 0u);
        EXPECT_EQ(t.c_oflag & OPOST, 0u);
    }
}

TEST(SerialPort, SecondOpenKeepsTheFirstSettings) {
    CPtyLine line;
    CSerialPort port;
    ASSERT_EQ(port.Open(kPort, 9600, 0, 8, 0), 1);
    EXPECT_EQ(port.Open(kPort, 115200, 1, 8, 2), 1);
    termios t;
    ASSERT_EQ(tcgetattr(line.Slave(), &t), 0);
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B9600));
    EXPECT_EQ(t.c_cflag & (PARODD | CSTOPB), 0u);
}

TEST(SerialPort, RefusedOpenLeavesNothingOpen) {
    struct Row {
        const char* name;
        int port;
        int baud;
        int stopBits;
        const char* why;  // in OpenError
    };
    const Row rows[] = {
        {"one and a half stop bits", kPort, 9600, 1, "no equivalent"},
        {"baud 12345", kPort, 12345, 0, "no equivalent"},
        {"port 0", 0, 9600, 0, "port 0 does not exist"},
        {"no such device", kPort + 1, 9600, 0, "No such file or directory"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CPtyLine line;
        termios before;
        ASSERT_EQ(tcgetattr(line.Slave(), &before), 0);
        const int descriptors = OpenDescriptors();
        CSerialPort port;
        EXPECT_EQ(port.Open(r.port, r.baud, 0, 8, r.stopBits), 0);
        EXPECT_FALSE(port.IsOpen());
        EXPECT_NE(port.OpenError().find(r.why), std::string::npos) << port.OpenError();
        EXPECT_EQ(OpenDescriptors(), descriptors);
        termios after;
        ASSERT_EQ(tcgetattr(line.Slave(), &after), 0);
        EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
        EXPECT_EQ(after.c_cflag, before.c_cflag);
        EXPECT_EQ(OpenNavigatorPort(port), 1) << "a good Open after the refused one";
    }
}

TEST(SerialPort, SecondOpenerIsTurnedAway) {
    struct Row {
        const char* name;
        std::function<bool(const CPtyLine&)> opens;
    };
    const Row rows[] = {
        {"another port object",
         [](const CPtyLine&) {
             CSerialPort other;
             return OpenNavigatorPort(other) == 1;
         }},
        {"another process",
         [](const CPtyLine&) {
             return InChild([] {
                        CSerialPort other;
                        return OpenNavigatorPort(other);
                    }) == 1;
         }},
        // An unprivileged plain open, as by a terminal program run by another user.
        {"unprivileged process",
         [](const CPtyLine& line) {
             return InChild([&line] {
                        if (getuid() == 0 && setuid(65534) != 0)
                            return 2;
                        const int fd = open(line.SlaveName().c_str(), O_RDWR | O_NOCTTY);
                        return fd >= 0 ? 1 : 0;
                    }) == 1;
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CPtyLine line;
        ASSERT_EQ(chmod(line.SlaveName().c_str(), 0666), 0);
        CSerialPort port;
        ASSERT_EQ(OpenNavigatorPort(port), 1);
        EXPECT_EQ(port.OpenError(), "");
        EXPECT_FALSE(r.opens(line)) << "admitted while the port is open";
        port.Close();
        EXPECT_TRUE(r.opens(line)) << "turned away after Close";
    }
}

// A device that goes away reads nothing and says it has gone; an empty line does not.
// True when readiness reports the port readable now.
bool Readable(const CSerialPort& port) {
    pollfd p{port.Fd(), POLLIN, 0};
    return poll(&p, 1, 0) == 1 && (p.revents & (POLLIN | POLLHUP)) != 0;
}

// A readiness threshold holds the wake-up back until that many bytes wait, but a read
// still takes what there is, the line's format stays, a hang-up still wakes, and a new
// open starts again from one byte.
TEST(SerialPort, ReadinessThresholdHoldsTheWakeUpNotTheBytes) {
    CPtyLine line;
    CSerialPort port;
    ASSERT_EQ(OpenNavigatorPort(port), 1);
    termios before{};
    ASSERT_EQ(tcgetattr(line.Slave(), &before), 0);
    port.SetReadinessThreshold(10);
    line.FarWrite("abcd");
    ASSERT_EQ(AwaitQueued(port, 4), 4);
    EXPECT_FALSE(Readable(port)) << "4 of 10 bytes";
    line.FarWrite("efghij");
    ASSERT_EQ(AwaitQueued(port, 10), 10);
    EXPECT_TRUE(Readable(port)) << "10 of 10 bytes";
    char buf[16];
    EXPECT_EQ(port.Read(buf, 3), 3);
    EXPECT_FALSE(Readable(port)) << "7 left of 10";
    EXPECT_EQ(port.Read(buf, sizeof buf), 7) << "a read takes what there is";
    termios after{};
    ASSERT_EQ(tcgetattr(line.Slave(), &after), 0);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(cfgetispeed(&after), cfgetispeed(&before));

    port.SetReadinessThreshold(0);  // counts as 1
    line.FarWrite("k");
    ASSERT_EQ(AwaitQueued(port, 1), 1);
    EXPECT_TRUE(Readable(port));
    EXPECT_EQ(port.Read(buf, sizeof buf), 1);

    // Asked for more than the most, the threshold is the most, and a read still takes
    // everything queued, not only the line discipline's first 64 bytes.
    port.SetReadinessThreshold(300);
    const std::string most(CSerialPort::kMaxReadinessThreshold - 1, 'm');
    line.FarWrite(most);
    ASSERT_EQ(AwaitQueued(port, static_cast<int>(most.size())), static_cast<int>(most.size()));
    EXPECT_FALSE(Readable(port)) << "one byte short of the most";
    const std::string more(40, 'n');
    line.FarWrite(more);
    const int queued = static_cast<int>(most.size() + more.size());
    ASSERT_EQ(AwaitQueued(port, queued), queued);
    EXPECT_TRUE(Readable(port));
    char all[256];
    EXPECT_EQ(port.Read(all, sizeof all), queued) << "one read takes all that is queued";
    line.FarWrite("l");
    ASSERT_EQ(AwaitQueued(port, 1), 1);
    EXPECT_FALSE(Readable(port));
    line.CloseFarEnd();
    EXPECT_TRUE(Readable(port)) << "a hang-up wakes whatever the threshold";
}

TEST(SerialPort, NewOpenWakesForOneByteAgain) {
    CPtyLine line;
    CSerialPort port;
    ASSERT_EQ(OpenNavigatorPort(port), 1);
    port.SetReadinessThreshold(10);
    port.Close();
    ASSERT_EQ(OpenNavigatorPort(port), 1);
    line.FarWrite("a");
    ASSERT_EQ(AwaitQueued(port, 1), 1);
    EXPECT_TRUE(Readable(port));
}

// Read by lines, the port wakes once a line feed has come, a read delivers one line, every
// other byte (the terminal's erase, kill, end-of-file and signal characters among them)
// arrives unchanged, and the line's format stays. A new open reads raw again.
TEST(SerialPort, ReadByLinesWakesForWholeLinesOnly) {
    CPtyLine line;
    CSerialPort port;
    ASSERT_EQ(port.Open(kPort, 9600, 0, 8, 0), 1);
    termios before{};
    ASSERT_EQ(tcgetattr(line.Slave(), &before), 0);
    ASSERT_TRUE(port.ReadByLines());
    termios after{};
    ASSERT_EQ(tcgetattr(line.Slave(), &after), 0);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);

    line.FarWrite("$GPGGA,12");
    pollfd p{port.Fd(), POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 100), 0) << "a line without its line feed does not wake";
    const std::string special("\x7f\x15\x04\x03\x1c\x1a\x17\x12\x16\x0f\x11\x13\r", 13);
    line.FarWrite(special + "\nnext\nrest");
    ASSERT_EQ(AwaitQueued(port, 28), 28) << "whole lines only are counted";
    EXPECT_TRUE(Readable(port));
    char buf[64];
    int n = port.Read(buf, sizeof buf);
    EXPECT_EQ(std::string(buf, static_cast<size_t>(std::max(n, 0))), "$GPGGA,12" + special + "\n");
    n = port.Read(buf, sizeof buf);
    EXPECT_EQ(std::string(buf, static_cast<size_t>(std::max(n, 0))), "next\n");
    EXPECT_EQ(port.Read(buf, sizeof buf), 0) << "the unfinished line waits";
    EXPECT_FALSE(Readable(port));
    line.FarWrite("\n");
    ASSERT_EQ(AwaitQueued(port, 5), 5);
    EXPECT_EQ(port.Read(buf, sizeof buf), 5);

    port.Close();
    ASSERT_EQ(port.Open(kPort, 9600, 0, 8, 0), 1);
    line.FarWrite("raw");
    ASSERT_EQ(AwaitQueued(port, 3), 3) << "a new open reads raw";
    EXPECT_TRUE(Readable(port));
    ASSERT_TRUE(port.ReadByLines());
    line.CloseFarEnd();
    EXPECT_TRUE(Readable(port)) << "a hang-up wakes a port read by lines";
    port.Read(buf, sizeof buf);
    IoResult read;
    EXPECT_EQ(port.Read(buf, sizeof buf, &read), 0);
    EXPECT_EQ(read.status, EIo::Closed) << "the device has gone";
    EXPECT_TRUE(port.IsGone());
}

// A read says the device has gone for as long as the port stays open; once closed, the
// port is not open rather than gone.
TEST(SerialPort, VanishedDeviceReadsNothingAndSaysItHasGone) {
    CPtyLine line;
    CSerialPort port;
    ASSERT_EQ(OpenNavigatorPort(port), 1);
    char buf[8];
    IoResult read;
    EXPECT_EQ(port.Read(buf, sizeof buf, &read), 0);
    EXPECT_EQ(read.status, EIo::WouldBlock) << "an empty line has not gone";
    EXPECT_FALSE(port.IsGone());
    line.FarWrite("abc");
    ASSERT_EQ(AwaitQueued(port, 3), 3);
    line.CloseFarEnd();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(port.BytesWaiting(), 0);
        read = IoResult{};
        EXPECT_EQ(port.Read(buf, sizeof buf, &read), 0);
        // A pseudo-terminal whose other end closed reads as an end of file, or gives EIO.
        EXPECT_EQ(read.status, EIo::Closed);
        EXPECT_TRUE(read.error == 0 || read.error == EIO) << std::strerror(read.error);
        IoResult written;
        EXPECT_EQ(port.Write("x", 1, &written), 0);
        EXPECT_EQ(written.status, EIo::Failed);
        EXPECT_EQ(written.error, EIO);
    }
    EXPECT_TRUE(port.IsGone());
    EXPECT_TRUE(port.IsOpen());
    EXPECT_EQ(port.Close(), 1);
    EXPECT_FALSE(port.IsGone());
    EXPECT_EQ(port.Read(buf, sizeof buf, &read), 0);
    EXPECT_EQ(read.status, EIo::Failed) << "a closed port is not open, not gone";
}

}  // namespace
