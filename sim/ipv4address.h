// The socket address of a dotted IPv4 text and a port, for the simulator's listeners.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>

#include <string>

// False, with a message in `error`, when the text is not a dotted IPv4 address.
inline bool MakeIpv4Address(const std::string& address, int port, sockaddr_in& sa,
                            std::string& error) {
    sa = sockaddr_in{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    if (::inet_pton(AF_INET, address.c_str(), &sa.sin_addr) != 1) {
        error = address + ": not a dotted IPv4 address";
        return false;
    }
    return true;
}
