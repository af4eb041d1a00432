// CSerialLink: one serial link of the console (the navigator, the position sentences):
// its port, opened on a press, served by a readiness watch, and reopened when its device
// goes away and comes back.
//
// The link owns its port; its owner reads through Port() while serving a wake-up and
// says when the device has gone (Lost). A device that goes away is closed, its watch
// first, and the same device is tried again once a second from the tick until it opens;
// then the watch starts again and the link resumes as it was. One line on standard error
// says the device was lost, one that it is back. A press opens the port number now
// selected, or a device named by its path, closing the one held before; with reconnecting
// on, a device that is not there at the press and has never opened is looked for the same
// way (its state "connecting" meanwhile), and one line says when it first opens.
//
// The loop's thread only; no lock.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "comm/serialport.h"
#include "suite/linkhealth.h"
#include "suite/reactor.h"

struct SerialFormat {
    int baud;
    uint8_t parity;  // CSerialPort's codes
    int dataBits;
    int stopBits;
    // A line of text read by whole lines (CSerialPort::ReadByLines): the loop is woken
    // once a line, not for every byte or two of a slow line.
    bool bByLines = false;
};

class CSerialLink {
public:
    using Clock = CLinkHealth::Clock;

    // How often a device that went away is looked for.
    static constexpr int kReopenMs = 1000;

    // `name` names the link in what is said ("navigator"); `onReadable` is called
    // whenever the open port has bytes (or an end) to read.
    CSerialLink(const char* name, const SerialFormat& format, CLinkHealth& health,
                IReactor& reactor, std::function<void()> onReadable);
    ~CSerialLink();
    CSerialLink(const CSerialLink&) = delete;
    CSerialLink& operator=(const CSerialLink&) = delete;

    // A press: closes the port if it is open, then opens `portNumber`. Returns true when
    // it opened; else the link's last error (and OpenError()) say why, and so does one
    // line on standard error that names the link, the device and the reason.
    bool Open(int portNumber, Clock::time_point now);
    // The same for the device at `path`, whatever the port number and device directory.
    bool OpenDevice(const std::string& path, Clock::time_point now);
    // The device has gone: stops watching, and closes the port to look for the device
    // again (with reconnecting off it is kept open and only no longer watched).
    void Lost(Clock::time_point now, const std::string& why);
    // From the tick: tries a device that went away again, once every kReopenMs. True
    // when it came back.
    bool OnTick(Clock::time_point now);

    // True while the tick has work here: a lost device to look for.
    bool WantsTicks() const { return m_bLost; }

    void SetReconnect(bool bReconnect) { m_bReconnect = bReconnect; }
    // The device path a press opened, for what is said.
    std::string Device() const {
        return m_device.empty() ? CSerialPort::DeviceName(m_portNumber) : m_device;
    }
    // The port, for its owner to read and write while serving the link.
    CSerialPort& Port() { return m_port; }
    const CSerialPort& Port() const { return m_port; }

private:
    // Closes what the link held and opens the port number or device now set.
    bool Press(Clock::time_point now);
    // Opens the port in the link's format; false when it does not open.
    bool OpenPort();
    void Watch();

    const char* m_name;
    SerialFormat m_format;
    CLinkHealth& m_health;
    IReactor& m_reactor;
    std::function<void()> m_onReadable;
    // Declared after the port's users above and before the watch: the watch goes first.
    CSerialPort m_port;
    std::unique_ptr<IWatch> m_pWatch;
    int m_portNumber = 0;
    std::string m_device;  // empty: m_portNumber names the device
    bool m_bReconnect = true;
    bool m_bLost = false;     // the device is looked for
    bool m_bWaiting = false;  // ... and has never opened
    Clock::time_point m_nextTry{};
};
