/*
 * Counts IPv4 connects by interposing the C library's connect: the wrapper tallies the target in a
 * mutex-guarded map, then forwards the call, and ConnectsTo reads that map.
 */
#include "tests/faults/connects.h"

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <map>
#include <mutex>
#include <utility>

namespace {

struct Counts {
    std::mutex mutex;
    std::map<std::pair<uint32_t, int>, int> byPeer;  // {address, port}: connects
};

// Built on first use, so even a connect during static initialisation finds a constructed map.
Counts& TheCounts() {
    static Counts s_counts;
    return s_counts;
}

}  // namespace

int ConnectsTo(const std::string& address, int port) {
    in_addr a{};
    if (inet_pton(AF_INET, address.c_str(), &a) != 1)
        return 0;
    Counts& counts = TheCounts();
    const std::lock_guard<std::mutex> lock(counts.mutex);
    const auto found = counts.byPeer.find({a.s_addr, port});
    return found == counts.byPeer.end() ? 0 : found->second;
}

// Stands in for the C library's connect within this program.
extern "C" int connect(int fd, const sockaddr* addr, socklen_t length) {
    using ConnectFn = int (*)(int, const sockaddr*, socklen_t);
    // RTLD_NEXT searches past this definition, which would otherwise call itself.
    static const auto s_pfnConnect = reinterpret_cast<ConnectFn>(dlsym(RTLD_NEXT, "connect"));
    if (addr != nullptr && addr->sa_family == AF_INET && length >= sizeof(sockaddr_in)) {
        const auto* pPeer = reinterpret_cast<const sockaddr_in*>(addr);
        Counts& counts = TheCounts();
        const std::lock_guard<std::mutex> lock(counts.mutex);
        // The port is keyed in host order, as ConnectsTo receives it; the address stays in network
        // order on both sides.
        ++counts.byPeer[{pPeer->sin_addr.s_addr, ntohs(pPeer->sin_port)}];
    }
    // The lock is already released here, so a blocking connect does not stall other threads'
    // counting.
    return s_pfnConnect(fd, addr, length);
}
