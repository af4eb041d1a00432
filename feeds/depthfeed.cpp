#include "feeds/depthfeed.h"

#include <poll.h>

#include <cerrno>
#include <chrono>

#include "comm/netsocket.h"
#include "feeds/depthline.h"
#include "feeds/linecollector.h"

namespace {

// The stream as a line source: a receive that fails counts as nothing queued, and waiting is
// poll() on the descriptor, so nothing spins.
class CStreamSource {
public:
    explicit CStreamSource(CNetSocket& sock) : m_sock(sock) {}

    int Read(char* dst, int limit) {
        const int n = m_sock.Receive(dst, limit);
        if (n == 0)
            return -1;  // the peer closed the connection
        return n < 0 ? 0 : n;
    }

    bool WaitUntil(std::chrono::steady_clock::time_point deadline) {
        using namespace std::chrono;
        for (;;) {
            const auto left = ceil<milliseconds>(deadline - steady_clock::now()).count();
            if (left <= 0)
                return false;
            pollfd pfd{m_sock.Handle(), POLLIN, 0};
            const int r = poll(&pfd, 1, static_cast<int>(left));
            if (r > 0)
                return (pfd.revents & POLLIN) != 0;
            if (r < 0 && errno != EINTR)
                return false;
        }
    }

private:
    CNetSocket& m_sock;
};

}  // namespace

int ReadDepthFeed(CNetSocket& sock, double& depth, int& bDepthValid, int waitMs) {
    char line[kDepthLineCap];
    CStreamSource src(sock);
    if (CollectLine(src, line, kDepthLineCap, '*', waitMs) == 0)
        return 0;
    double bar;
    if (ScanDepthLine(line, bar) == 0) {
        bDepthValid = 0;
        return 0;
    }
    depth = DepthFromPressure(bar);
    bDepthValid = 1;
    return 1;
}
