// The one reader of IPv4 addresses in the tree: a dotted quad, four decimal parts of 0 to
// 255, nothing before, between or after them. A part of more than one digit never starts
// with 0, so that no reader can take the text for octal.
#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <string>

// True when `text` is such an address; then `*pAddress` (when given) holds it in host
// order. False leaves `*pAddress` unchanged.
bool ParseDottedIpv4(const std::string& text, uint32_t* pAddress = nullptr);

inline bool IsDottedIpv4(const std::string& text) {
    return ParseDottedIpv4(text);
}

// The IPv4 socket address of `address` (host order) and `port`, as bind, connect and
// sendto take it.
sockaddr_in Ipv4SocketAddress(uint32_t address, uint16_t port);
// The same for a dotted quad; false, leaving `*pAddress` unchanged, when `text` is not one.
bool ParseIpv4SocketAddress(const std::string& text, uint16_t port, sockaddr_in* pAddress);
// The local port of the IPv4 socket `fd` (the one the system picked when it was bound to
// port 0); -1 when `fd` is not such a socket.
int BoundIpv4Port(int fd);
