#include "feeds/winfrogfeed.h"

#include <chrono>
#include <cstring>

#include "comm/serialport.h"
#include "feeds/linecollector.h"
#include "feeds/winfrogsentence.h"

namespace {

// The serial port as a line source.
class CSerialSource {
public:
    explicit CSerialSource(CSerialPort& port) : m_port(port) {}

    int Read(char* dst, int limit) { return m_port.Read(dst, limit); }

    // False at the deadline, and when the port is readable with nothing queued (a device
    // that has gone), so a vanished line never keeps the wait busy.
    bool WaitUntil(std::chrono::steady_clock::time_point deadline) {
        using namespace std::chrono;
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        return left > 0 && m_port.WaitReadable(static_cast<int>(left)) && m_port.BytesWaiting() > 0;
    }

private:
    CSerialPort& m_port;
};

}  // namespace

int ReadWinfrogFeed(CSerialPort& port, char line[256], bool bLatLonValidChecked, double& lat,
                    double& lon, int& bFixValid, int waitMs) {
    char buf[kWinfrogLineCap];
    CSerialSource src(port);
    const int n = CollectLine(src, buf, kWinfrogLineCap, '$', waitMs);
    if (n == 0)
        return 0;
    std::memcpy(line, buf, n + 1);
    if (ScanWinfrogSentence(line, lat, lon) == 0)
        return 0;
    bFixValid = bLatLonValidChecked ? 1 : 0;
    return bFixValid;
}
