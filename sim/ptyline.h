// CPtyLine: the device end of a simulated serial line. A pseudo-terminal in raw mode
// whose slave is reachable under a fixed name (a symbolic link such as DIR/COM1), so the
// console opens it like a serial port.
//
// The simulator holds only the master. While nobody holds the slave open the master
// reports a hang-up, which is how the device knows whether the console is listening:
// devices send only while it is, so nothing piles up in the line for a console that
// opens it later.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "comm/fd.h"

class CPtyLine {
public:
    CPtyLine() = default;
    ~CPtyLine();  // removes the link, closes the master
    CPtyLine(const CPtyLine&) = delete;
    CPtyLine& operator=(const CPtyLine&) = delete;

    // Makes the pseudo-terminal and the link `linkPath` to its slave; a stale link left
    // there by an earlier run is replaced, anything else at that path is refused.
    // Returns false with a reason in `error`.
    bool Open(const std::string& linkPath, std::string& error);

    // True while some process holds the slave open.
    bool IsConnected() const;
    // Hands bytes to the line without waiting: the count taken (possibly fewer than n),
    // 0 when nothing could be taken.
    size_t Write(const uint8_t* bytes, size_t n);
    // What the other end has written, without waiting: the count, 0 when nothing is there.
    size_t Read(uint8_t* buf, size_t n);

    const std::string& SlaveName() const { return m_slaveName; }
    const std::string& LinkPath() const { return m_linkPath; }

private:
    CFd m_master;
    std::string m_slaveName;
    std::string m_linkPath;
};
