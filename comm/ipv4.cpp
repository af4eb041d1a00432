/*
 * Parses dotted quads into host-order numbers and builds socket addresses in network order from
 * them. Both parsers store their result only after the whole text has passed.
 */
#include "comm/ipv4.h"

#include <arpa/inet.h>
#include <sys/socket.h>

bool ParseDottedIpv4(const std::string& text, uint32_t* pAddress) {
    uint32_t address = 0;
    size_t i = 0;
    for (int field = 0; field < 4; ++field) {
        if (field > 0) {
            if (i >= text.size() || text[i] != '.')
                return false;
            ++i;
        }
        const size_t start = i;
        uint32_t value = 0;
        // Stopping at three digits keeps the value below 1000; a fourth digit then fails the test
        // for a dot or for the end of the text.
        while (i < text.size() && i - start < 3 && text[i] >= '0' && text[i] <= '9') {
            value = value * 10 + static_cast<uint32_t>(text[i] - '0');
            ++i;
        }
        const size_t length = i - start;
        // "0" passes, while an empty part, "256" and "01" are refused.
        if (length == 0 || value > 255 || (length > 1 && text[start] == '0'))
            return false;
        address = address << 8 | value;
    }
    if (i != text.size())
        return false;
    if (pAddress != nullptr)
        *pAddress = address;
    return true;
}

sockaddr_in Ipv4SocketAddress(uint32_t address, uint16_t port) {
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_port = htons(port);
    socketAddress.sin_addr.s_addr = htonl(address);
    return socketAddress;
}

bool ParseIpv4SocketAddress(const std::string& text, uint16_t port, sockaddr_in* pAddress) {
    uint32_t address = 0;
    if (!ParseDottedIpv4(text, &address))
        return false;
    *pAddress = Ipv4SocketAddress(address, port);
    return true;
}

int BoundIpv4Port(int fd) {
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    // getsockname also succeeds on sockets of other families, hence the family test.
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) != 0 ||
        bound.sin_family != AF_INET)
        return -1;
    return ntohs(bound.sin_port);
}
