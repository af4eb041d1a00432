/*
 * Checks the translation of numeric port settings into a termios record, and the comparison of a
 * record read back with the one asked for. No device is opened: the tests start from the same
 * cooked record and work on copies in memory. Accepted codes must replace the old format and line
 * discipline, while refused codes must leave the record untouched. For the read-back, a table
 * entry alters a copy of the wanted record as a driver might, and SerialFormatHeld judges the
 * pair.
 */
#include "comm/serialformat.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Comparing under this mask also catches leftovers: the 9600 none row expects CS8 alone, so the
// PARENB that CookedLine set must have been cleared.
constexpr tcflag_t kFormat = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB;

// A line as a login terminal leaves it: cooked, echoing, flow-controlled.
termios CookedLine() {
    termios t;
    // Fields not set below start at zero, so no indeterminate value is copied or compared.
    std::memset(&t, 0, sizeof t);
    t.c_iflag = BRKINT | ICRNL | IXON | IXOFF | INPCK | ISTRIP | IMAXBEL;
    t.c_oflag = OPOST | ONLCR;
    t.c_lflag = ECHO | ECHOE | ECHOK | ICANON | ISIG | IEXTEN;
    t.c_cflag = CS7 | PARENB | CRTSCTS | HUPCL;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 5;
    // No table row asks for 38400, so a speed that was never written shows up as a mismatch.
    cfsetispeed(&t, B38400);
    cfsetospeed(&t, B38400);
    return t;
}

TEST(SerialFormat, CodesBecomeTermiosFormat) {
    struct Row {
        const char* name;
        int baud;
        uint8_t parity;
        int dataBits;
        int stopBits;
        speed_t speed;
        tcflag_t format;
    };
    // Parity codes 0 to 4 are none, odd, even, mark and space; stop codes 0 and 2 are one and two
    // stop bits. Mark and space both need CMSPAR, and PARODD tells them apart.
    const Row rows[] = {
        {"navigator 115200 odd 8 one", 115200, 1, 8, 0, B115200, CS8 | PARENB | PARODD},
        {"winfrog 9600 none 8 one", 9600, 0, 8, 0, B9600, CS8},
        {"even 7 two", 19200, 2, 7, 2, B19200, CS7 | PARENB | CSTOPB},
        {"mark", 4800, 3, 8, 0, B4800, CS8 | PARENB | CMSPAR | PARODD},
        {"space", 57600, 4, 6, 2, B57600, CS6 | PARENB | CMSPAR | CSTOPB},
        {"5 bits", 50, 0, 5, 0, B50, CS5},
        {"fastest", 4000000, 0, 8, 0, B4000000, CS8},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        termios t = CookedLine();
        ASSERT_TRUE(MakeSerialFormat(t, r.baud, r.parity, r.dataBits, r.stopBits));
        EXPECT_EQ(cfgetispeed(&t), r.speed);
        EXPECT_EQ(cfgetospeed(&t), r.speed);
        EXPECT_EQ(t.c_cflag & kFormat, r.format);
    }
}

TEST(SerialFormat, LineBecomesRaw) {
    termios t = CookedLine();
    ASSERT_TRUE(MakeSerialFormat(t, 9600, 0, 8, 0));
    EXPECT_EQ(t.c_iflag & (BRKINT | ICRNL | IXON | IXOFF | INPCK | ISTRIP), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_lflag & (ECHO | ECHOE | ECHOK | ICANON | ISIG | IEXTEN), 0u);
    EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
    // CookedLine sets neither flag, so both must have been added.
    EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD), CLOCAL | CREAD);
    EXPECT_EQ(t.c_cc[VMIN], 1);
    EXPECT_EQ(t.c_cc[VTIME], 0);
    // Settings outside the format and the raw discipline stay as the line had them.
    EXPECT_EQ(t.c_cflag & HUPCL, HUPCL);
    EXPECT_EQ(t.c_iflag & IMAXBEL, IMAXBEL);
}

TEST(SerialFormat, CodesWithoutEquivalentAreRefused) {
    struct Row {
        const char* name;
        int baud;
        // Wider than the parameter; 5 and 255 both fit in uint8_t, so the cast at the call keeps
        // them.
        int parity;
        int dataBits;
        int stopBits;
    };
    const Row rows[] = {
        {"one and a half stop bits", 9600, 0, 8, 1},
        {"stop-bits code 3", 9600, 0, 8, 3},
        {"baud 12345", 12345, 0, 8, 0},
        {"baud 0", 0, 0, 8, 0},
        {"negative baud", -9600, 0, 8, 0},
        {"parity code 5", 9600, 5, 8, 0},
        {"parity code 255", 9600, 255, 8, 0},
        {"4 data bits", 9600, 0, 4, 0},
        {"9 data bits", 9600, 0, 9, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const termios before = CookedLine();
        termios t = before;
        EXPECT_FALSE(
            MakeSerialFormat(t, r.baud, static_cast<uint8_t>(r.parity), r.dataBits, r.stopBits));
        // Comparing the whole record catches a partial change, such as a speed stored before a bad
        // stop code is noticed.
        EXPECT_EQ(std::memcmp(&t, &before, sizeof t), 0) << "refused codes changed the record";
    }
}

TEST(SerialFormat, ReadBackMustHoldTheSettings) {
    struct Row {
        const char* name;
        // False for a pseudo-terminal, where a changed character size or lost PARENB is tolerated,
        // but speed and parity sense must still match.
        bool bFramedLine;
        void (*deviceReports)(termios&);  // what the device changed in what it was given
        bool bHeld;
    };
    const Row rows[] = {
        {"as applied", true, [](termios&) {}, true},
        {"other speed", true, [](termios& t) { cfsetospeed(&t, B57600); }, false},
        {"other input speed", true, [](termios& t) { cfsetispeed(&t, B57600); }, false},
        {"parity dropped", true, [](termios& t) { t.c_cflag &= ~PARENB; }, false},
        {"data bits changed", true, [](termios& t) { t.c_cflag = (t.c_cflag & ~CSIZE) | CS8; },
         false},
        {"stop bits added", true, [](termios& t) { t.c_cflag |= CSTOPB; }, false},
        {"flow control left on", true, [](termios& t) { t.c_cflag |= CRTSCTS; }, false},
        {"echo left on", true, [](termios& t) { t.c_lflag |= ECHO; }, false},
        {"CR translation left on", true, [](termios& t) { t.c_iflag |= ICRNL; }, false},
        {"output processing left on", true, [](termios& t) { t.c_oflag |= OPOST; }, false},
        {"unrelated flag changed", true, [](termios& t) { t.c_cflag ^= HUPCL; }, true},
        {"pseudo-terminal: 8 bits, no parity", false,
         [](termios& t) { t.c_cflag = (t.c_cflag & ~(CSIZE | PARENB)) | CS8; }, true},
        {"pseudo-terminal: odd became even", false, [](termios& t) { t.c_cflag &= ~PARODD; },
         false},
        {"pseudo-terminal: other speed", false, [](termios& t) { cfsetospeed(&t, B9600); }, false},
    };
    termios wanted = CookedLine();
    // Seven bits with odd parity make the table's edits real changes: CS8 differs from CS7, and
    // clearing PARODD turns odd into even.
    ASSERT_TRUE(MakeSerialFormat(wanted, 115200, 1, 7, 0));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A fresh copy for each row keeps one row's edit out of the next.
        termios got = wanted;
        r.deviceReports(got);
        EXPECT_EQ(SerialFormatHeld(wanted, got, r.bFramedLine), r.bHeld);
    }
}

}  // namespace
