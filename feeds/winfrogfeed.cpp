#include "feeds/winfrogfeed.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "comm/serialport.h"
#include "feeds/linecollector.h"
#include "feeds/winfrogsentence.h"

namespace {

// The serial port as a line source. The port does not expose its descriptor, so waiting
// asks for queued bytes every millisecond, which costs little CPU.
class CSerialSource {
public:
    explicit CSerialSource(CSerialPort& port) : m_port(port) {}

    int Read(char* dst, int limit) { return m_port.Read(dst, limit); }

    bool WaitUntil(std::chrono::steady_clock::time_point deadline) {
        while (m_port.BytesWaiting() == 0) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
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
