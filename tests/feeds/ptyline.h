// CPtyLine: a pseudo-terminal standing in for Winfrog's serial line. While it lives, port
// kPtyPort of CSerialPort is the slave (the serial-device folder is a scratch folder whose
// COM<kPtyPort> links to it), opened as the console opens the Winfrog port; the master is
// Winfrog's end. For tests and measurements; a broken pseudo-terminal aborts.
#pragma once

#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "comm/serialport.h"

constexpr int kPtyPort = 3;

class CPtyLine {
public:
    CPtyLine() {
        char name[128];
        char dir[] = "/tmp/feeds-pty-XXXXXX";
        if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0 || !mkdtemp(dir))
            std::abort();
        m_dir = dir;
        m_link = m_dir + "/COM" + std::to_string(kPtyPort);
        if (symlink(name, m_link.c_str()) != 0)
            std::abort();
        CSerialPort::SetDeviceDirectory(m_dir);
        if (m_port.Open(kPtyPort, 9600, 0, 8, 0) != 1)
            std::abort();
    }
    ~CPtyLine() {
        m_port.Close();
        CSerialPort::SetDeviceDirectory("");
        close(m_master);
        close(m_slave);
        unlink(m_link.c_str());
        rmdir(m_dir.c_str());
    }
    CPtyLine(const CPtyLine&) = delete;
    CPtyLine& operator=(const CPtyLine&) = delete;

    CSerialPort& Port() { return m_port; }

    // Writes the bytes at Winfrog's end and returns once all of them are queued at the port
    // (or after 5 s, so that a broken line fails the test).
    void Send(const std::string& bytes) {
        const int before = m_port.BytesWaiting();
        if (write(m_master, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            std::abort();
        for (int i = 0; i < 5000 && m_port.BytesWaiting() < before + static_cast<int>(bytes.size());
             ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Writes without waiting for the bytes to reach the port.
    void Write(const std::string& bytes) {
        if (write(m_master, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            std::abort();
    }

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_dir;
    std::string m_link;
    CSerialPort m_port;
};
