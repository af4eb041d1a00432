// CSerialLink: one serial link of the console (the navigator, the position sentences):
// its port opened on a press, served by a readiness watch, and reopened when its device
// goes away and comes back.
//
// A device that goes away (end of file, hang-up, I/O error: its owner calls Lost) is
// closed, its watch first, and the same device is tried again once a second from the
// timer until it opens; then the watch starts again and the link resumes as it was. One
// line on standard error says the device was lost, one that it is back. A press opens
// the port number now selected, closing the one held before.
//
// Window thread only; no lock.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "comm/serialport.h"
#include "console/linkhealth.h"
#include "platform/readinesswatcher.h"

struct SerialFormat {
    int baud;
    uint8_t parity;  // CSerialPort's codes
    int dataBits;
    int stopBits;
};

class CSerialLink {
public:
    using Clock = CLinkHealth::Clock;

    // How often a device that went away is looked for.
    static constexpr int kReopenMs = 1000;
    // Bytes that wake a paused link: more than two ticks bring at 9600 baud.
    static constexpr int kPausedThreshold = CSerialPort::kMaxReadinessThreshold;

    // `name` names the link in what is said ("navigator"); `onReadable` is called
    // whenever the open port has bytes (or an end) to read.
    CSerialLink(const char* name, CSerialPort& port, const SerialFormat& format,
                CLinkHealth& health, std::function<void()> onReadable);
    ~CSerialLink();
    CSerialLink(const CSerialLink&) = delete;
    CSerialLink& operator=(const CSerialLink&) = delete;

    // A press: closes the port if it is open, then opens `portNumber`. Returns true when
    // it opened; else the link's last error (and OpenError()) say why.
    bool Open(int portNumber, Clock::time_point now);
    // The device has gone: stops watching, and closes the port to look for the device
    // again (with reconnecting off it is kept open and only no longer watched).
    void Lost(Clock::time_point now, const std::string& why);
    // From the timer: tries a device that went away again, once every kReopenMs; serves
    // a link whose watch is paused.
    void OnTick(Clock::time_point now);
    // For a slow line that trickles in a byte or two at a time (the position sentences
    // at 9600 baud): serves the link from each timer tick until Resume. What a tick finds
    // is then at most one tick old, and the window is woken once a tick at most instead of
    // for every byte or two. The watch stays, its readiness threshold raised to
    // kPausedThreshold bytes: a hang-up or a flood still wakes the window at once, and
    // the window toolkit's set of watched descriptors does not change (each change
    // costs it a wake-up of its own).
    void Pause();
    void Resume();

    // True while the timer has work here: a paused link to serve, a lost device to look for.
    bool WantsTicks() const { return m_bPaused || m_bLost; }

    void SetReconnect(bool bReconnect) { m_bReconnect = bReconnect; }
    // The device path a press opened, for what is said.
    std::string Device() const { return CSerialPort::DeviceName(m_portNumber); }

private:
    void Watch();

    const char* m_name;
    CSerialPort& m_port;
    SerialFormat m_format;
    CLinkHealth& m_health;
    std::function<void()> m_onReadable;
    std::unique_ptr<CReadinessWatcher> m_pWatch;
    int m_portNumber = 0;
    bool m_bReconnect = true;
    bool m_bLost = false;
    bool m_bPaused = false;
    Clock::time_point m_nextTry{};
};
