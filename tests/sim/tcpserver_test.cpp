/*
 * Checks over loopback that the server holds one client at a time: accepting a second connection
 * closes the first, and later sends reach the newcomer. A five-second poll goes before each accept
 * and read, so a missing event fails the test instead of blocking it.
 */
#include "sim/tcpserver.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace {

int Connect(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.7.9", &sa.sin_addr);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    return fd;
}

bool AcceptWhenReady(CTcpServer& server) {
    pollfd p{server.ListenFd(), POLLIN, 0};
    return ::poll(&p, 1, 5000) == 1 && server.Accept();
}

// Reads what is there or waits for the peer's close; returns the text, "EOF" when closed.
std::string ReadSome(int fd) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 5000) != 1)
        return "timeout";
    char buf[64];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    return n > 0 ? std::string(buf, n) : "EOF";
}

TEST(TcpServer, ANewConnectionReplacesTheOld) {
    CTcpServer server;
    std::string error;
    // Port 0 lets the kernel pick a free port, so the clients must ask Port() for the real one.
    ASSERT_TRUE(server.Listen("127.0.7.9", 0, error)) << error;
    ASSERT_GT(server.Port(), 0);

    const int first = Connect(server.Port());
    ASSERT_TRUE(AcceptWhenReady(server));
    ASSERT_TRUE(server.Send("one\n", 4));
    EXPECT_EQ(ReadSome(first), "one\n");

    const int second = Connect(server.Port());
    ASSERT_TRUE(AcceptWhenReady(server));
    EXPECT_EQ(ReadSome(first), "EOF");
    ASSERT_TRUE(server.Send("two\n", 4));
    EXPECT_EQ(ReadSome(second), "two\n");
    EXPECT_EQ(server.Accepted(), 2);

    ::close(second);
    char buf[8];
    // The peer's close makes the socket readable, so poll reports it; Receive then returns -1 and
    // drops the client, after which Send fails.
    pollfd p{server.ClientFd(), POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 5000), 1);
    EXPECT_EQ(server.Receive(buf, sizeof buf), -1);
    EXPECT_FALSE(server.HasClient());
    EXPECT_FALSE(server.Send("three\n", 6));
    ::close(first);
}

}  // namespace
