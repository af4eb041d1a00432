// CSerialPort: one serial (COM) port over POSIX termios.
//
// Port N names the device "COM<N>" inside the serial-device directory when one is
// configured (SetDeviceDirectory; for example a folder of links made by a udev rule or
// by the simulator), and otherwise the conventional Linux name of COM N, /dev/ttyS<N-1>.
// A port number below 1 never opens. OpenDevice opens a device by its path instead.
//
// Runs on the dialog's thread only; no lock. No operation waits for bytes that have
// not arrived: the descriptor is non-blocking.
#pragma once

#include <cstdint>
#include <string>

#include "comm/fd.h"
#include "comm/ioresult.h"

class CSerialPort {
public:
    CSerialPort();
    ~CSerialPort();  // closes the port
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // Opens the port with the given character format and raw line discipline, DTR and
    // RTS on. parity: 0 none, 1 odd, 2 even, 3 mark, 4 space. stopBits: 0 one,
    // 1 one and a half (not available here: Open fails), 2 two.
    // Returns 1 when the port is open afterwards, 0 when it cannot be opened (no device,
    // held by another opener, a setting the device refuses); a failed Open leaves
    // nothing open. On a port that is already open returns 1 and applies nothing.
    int Open(int port, int baud, uint8_t parity, int dataBits, int stopBits);
    // The same for the device at `path` (/dev/ttyUSB0, /dev/serial/by-id/...), whatever
    // the device directory; an empty path never opens.
    int OpenDevice(const std::string& path, int baud, uint8_t parity, int dataBits, int stopBits);
    // Always 1; does nothing on a closed port.
    int Close();
    // Bytes queued in the driver's input buffer; 0 when not open.
    int BytesWaiting();
    // Bytes written and not yet sent on the line; 0 when not open.
    int BytesQueuedOut();
    // Delivers at most `limit` bytes that have already arrived, in one read of the
    // descriptor, and returns their count: 0 when none are queued, the port is not open or
    // the device has gone. Never waits. `*pResult` (when given) says which: Ok with the
    // count (0 for a limit of 0); WouldBlock when nothing has arrived; Closed when the
    // device has gone (an end of file or a hang-up, or an error such as EIO from a
    // pseudo-terminal whose other end closed or a device unplugged, its number in error);
    // Failed (EBADF) when the port is not open. The port stays open after the device has
    // gone, and reads Closed, until its owner closes it; IsGone() says so meanwhile.
    int Read(void* buf, int limit, IoResult* pResult = nullptr);
    // Readiness (a readiness watch, poll) reports the open port readable only once
    // `bytes` have arrived (clamped to 1..kMaxReadinessThreshold), or when the line hangs
    // up; Read still delivers whatever there is. A reader that knows how many bytes it
    // needs before it can act is then called once for them, not for every piece of a slow
    // line; the driver still wakes a waiting poll for each piece it pushes, only for the
    // poll to wait on. Only the line's minimum read count (VMIN) changes, never its
    // format; Open sets it back to 1.
    void SetReadinessThreshold(int bytes);
    // Above 64 bytes the terminal's line discipline hands a non-blocking read only its
    // first 64 bytes, so a higher threshold would cost a read (and a wake-up) for every 64.
    static constexpr int kMaxReadinessThreshold = 64;
    // For a line of text: readiness (a readiness watch, poll) and reads by whole lines.
    // The terminal's line discipline keeps the bytes until a line feed comes and reports
    // the port readable only then, and each Read delivers at most one line, its line feed
    // included. No other byte is special: a line's bytes reach the reader unchanged. A
    // line is cut at the discipline's 4,095 bytes, and BytesWaiting counts whole lines
    // only. Only the discipline's mode changes, never the line's format; Open sets raw
    // reads back. False when the driver refuses it: the port then stays raw.
    bool ReadByLines();
    // Hands `n` bytes to the driver without waiting for the transmission; returns the
    // count the driver took (possibly fewer than n), 0 when not open or on failure.
    // The bytes are copied before the call returns. `*pResult` (when given): Ok with the
    // count; WouldBlock when the driver's queue is full (with the count it took, if any);
    // Failed with the error number of the write (EBADF when the port is not open).
    int Write(const void* buf, int n, IoResult* pResult = nullptr);

    bool IsOpen() const { return m_bOpen != 0; }
    // True once a read found the device gone; cleared by Close.
    bool IsGone() const { return m_bGone != 0; }
    // Why the last Open failed, for the operator (for example "cannot open
    // /dev/ttyS0: No such file or directory"); empty after a successful Open.
    const std::string& OpenError() const { return m_openError; }
    // The open descriptor, for a readiness watch; -1 when closed.
    int Fd() const { return m_hPort.Get(); }

    // Process-wide: the folder in which port N is the device COM<N>; empty for the
    // conventional /dev/ttyS<N-1> names.
    static void SetDeviceDirectory(const std::string& dir);
    // The device path that port N opens; empty for a number below 1.
    static std::string DeviceName(int port);

private:
    // Records why Open failed; returns 0, Open's failure.
    int Refuse(std::string why);
    // One read, as Read describes it.
    IoResult ReadSome(void* buf, int limit);

    CFd m_hPort;  // the open device; none when closed
    int m_bOpen;
    int m_bGone;
    int m_readinessThreshold = 1;
    std::string m_openError;
};
