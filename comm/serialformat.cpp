/*
 * Turns plain line settings into a raw termios record and judges whether a device took them.
 * MakeSerialFormat gets the speed code from SpeedForBaud and the character flags from tables
 * indexed by its arguments. SerialFormatHeld compares the wanted record with the one read back,
 * using the same masks, so a flag added to a mask affects both setting and checking. No state is
 * kept and no device is touched.
 */
#include "comm/serialformat.h"

namespace {

struct SpeedCode {
    int baud;
    speed_t speed;
};

constexpr SpeedCode kSpeeds[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},
    {150, B150},         {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};

constexpr tcflag_t kSizeCodes[] = {CS5, CS6, CS7, CS8};  // data bits 5 to 8

// Parity codes 0 to 4: none, odd, even, mark, space. Mark and space are the sticky
// parity of CMSPAR, whose PARODD selects mark.
constexpr tcflag_t kParityCodes[] = {0, PARENB | PARODD, PARENB, PARENB | CMSPAR | PARODD,
                                     PARENB | CMSPAR};

constexpr tcflag_t kFormatBits = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB;

// The raw discipline: the flags it clears in each field, and the line flags it sets
// (CLOCAL, CREAD) or clears (CRTSCTS) in c_cflag.
constexpr tcflag_t kCookedIflags = IGNBRK | BRKINT | IGNPAR | PARMRK | INPCK | ISTRIP | INLCR |
                                   IGNCR | ICRNL | IUCLC | IXON | IXOFF | IXANY;
// With OPOST off the other output flags have no effect, so they can keep their values.
constexpr tcflag_t kCookedOflags = OPOST;
constexpr tcflag_t kCookedLflags = ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN;
constexpr tcflag_t kLineCflags = CRTSCTS | CLOCAL | CREAD;

}  // namespace

speed_t SpeedForBaud(int baud) {
    for (const SpeedCode& c : kSpeeds) {
        if (c.baud == baud)
            return c.speed;
    }
    return B0;
}

bool MakeSerialFormat(termios& t, int baud, uint8_t parity, int dataBits, int stopBits) {
    const speed_t speed = SpeedForBaud(baud);
    if (speed == B0 || parity > 4 || dataBits < 5 || dataBits > 8 ||
        (stopBits != 0 && stopBits != 2)) {
        return false;
    }
    // Changes go to a copy, so a speed call failing below leaves the caller's record as it was.
    termios r = t;
    r.c_iflag &= ~kCookedIflags;
    r.c_oflag &= ~kCookedOflags;
    r.c_lflag &= ~kCookedLflags;
    // CSIZE is a field of several bits: without clearing it first, CS5 merged into an old CS8
    // would still read as CS8.
    r.c_cflag &= ~(kFormatBits | kLineCflags);
    // The checks above keep both indexes in range. Data bits 7 and parity 2 pick kSizeCodes[2],
    // CS7, and kParityCodes[2], PARENB alone.
    r.c_cflag |= CLOCAL | CREAD | kSizeCodes[dataBits - 5] | kParityCodes[parity];
    if (stopBits == 2)
        r.c_cflag |= CSTOPB;
    r.c_cc[VMIN] = 1;
    r.c_cc[VTIME] = 0;
    if (cfsetispeed(&r, speed) != 0 || cfsetospeed(&r, speed) != 0)
        return false;
    t = r;
    return true;
}

bool SerialFormatHeld(const termios& wanted, const termios& got, bool bFramedLine) {
    // An unframed line skips only CSIZE and PARENB; PARODD, CMSPAR and CSTOPB must still match.
    const tcflag_t cflags =
        (bFramedLine ? kFormatBits : kFormatBits & ~(CSIZE | PARENB)) | kLineCflags;
    // VMIN, VTIME and flags outside the masks are not compared.
    return cfgetispeed(&got) == cfgetispeed(&wanted) && cfgetospeed(&got) == cfgetospeed(&wanted) &&
           (got.c_cflag & cflags) == (wanted.c_cflag & cflags) &&
           (got.c_iflag & kCookedIflags) == (wanted.c_iflag & kCookedIflags) &&
           (got.c_oflag & kCookedOflags) == (wanted.c_oflag & kCookedOflags) &&
           (got.c_lflag & kCookedLflags) == (wanted.c_lflag & kCookedLflags);
}
