/*
 * Runs CNetSocket endpoints against real sockets on this machine and checks what the calls return,
 * what they store in an IoResult, what they print and which state flags they leave. The peers are
 * testpeer listeners and receivers, mostly bound to port 0 so that the kernel picks a free port,
 * which the test reads back and hands to the endpoint. Stream endpoints do not wait for data, so
 * tests wait for readability before they read. ExpectResult compares a whole IoResult, and
 * ExpectClosed holds the one description of an endpoint without a socket, used for new and closed
 * ones alike.
 */
#include "comm/netsocket.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "comm/diagout.h"
#include "tests/capture.h"
#include "tests/peers/servers.h"
#include "tests/peers/streamclient.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;

constexpr uint32_t kLoopback = 0x7F000001;  // 127.0.0.1, host order

using testpeer::CFd;
using testpeer::CTcpListener;
using testpeer::CUdpReceiver;

// The tests wait with this for data, for an end of stream, for a reset and for a pending socket
// error; the read or send that follows tells which of them it was.
bool AwaitReadable(int fd) {
    return testpeer::WaitReadable(fd);
}

// A socket bound to an ephemeral port of 127.0.0.1 that listens with the given backlog,
// or (a negative backlog) a port bound where nobody listens.
CFd StreamPort(int backlog) {
    CFd fd = testpeer::BoundSocket(SOCK_STREAM, "127.0.0.1", 0);
    // Only a negative backlog skips listen; 0 still listens. A port that is bound but not
    // listening refuses connects, and as long as the returned descriptor lives nobody else can
    // take the port. A helper that returns a value cannot use the ASSERT macros, so a failure here
    // ends the program.
    if (backlog >= 0 && listen(fd.Get(), backlog) != 0)
        std::abort();
    return fd;
}

// The count includes the "." and ".." entries and the descriptor that opendir itself holds. These
// are the same in each call, so only the difference between two counts means anything.
int OpenDescriptors() {
    int n = 0;
    DIR* d = opendir("/proc/self/fd");
    while (readdir(d) != nullptr) ++n;
    closedir(d);
    return n;
}

// With count left at its default, the check also requires that a failed call reports no bytes.
void ExpectResult(const IoResult& r, EIo status, int error, int count = 0) {
    EXPECT_EQ(r.status, status);
    EXPECT_EQ(r.error, error) << std::strerror(r.error);
    EXPECT_EQ(r.count, count);
}

// The type is part of the reset: an endpoint that was a datagram sender goes back to kStream when
// it closes.
void ExpectClosed(const CNetSocket& s) {
    EXPECT_FALSE(s.IsReady());
    EXPECT_FALSE(s.IsCreated());
    EXPECT_FALSE(s.IsAddressSet());
    EXPECT_FALSE(s.IsAttached());
    EXPECT_FALSE(s.IsOptionsSet());
    EXPECT_EQ(s.Type(), CNetSocket::kStream);
    EXPECT_EQ(s.Handle(), -1);
}

TEST(NetSocket, NewEndpointIsNotReadyAndTouchesNoSocket) {
    int pair[2];
    // Non-blocking, so that the recv on the other end returns -1 at once when nothing has arrived
    // instead of hanging the test.
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, pair), 0);
    CFd a(pair[0]), b(pair[1]);
    CNetSocket s;
    ExpectClosed(s);
    IoResult r;
    EXPECT_EQ(s.SendTo("x", 1, 0, &r), -1);
    ExpectResult(r, EIo::Failed, ENOTCONN);
    EXPECT_EQ(s.Send("x", 1), -1);
    // Cleared so that the ENOTCONN checked next must come from this Send and cannot be left over
    // from the SendTo above.
    r = IoResult{};
    // Being given an open, connected descriptor does not help: an endpoint that is not ready
    // refuses before it writes anything.
    EXPECT_EQ(s.Send("x", 1, a.Get(), 0, &r), -1);
    ExpectResult(r, EIo::Failed, ENOTCONN);
    char c;
    EXPECT_EQ(recv(b.Get(), &c, 1, 0), -1) << "a refused Send reached the given socket";
    EXPECT_EQ(s.Receive(&c, 1, &r), -1);
    // Receive reports the absent socket as EBADF while the sends report ENOTCONN, so a caller
    // cannot test for one single error number.
    ExpectResult(r, EIo::Failed, EBADF);
    EXPECT_EQ(s.Close(), -1);
}

// A dotted quad, and nothing else: no part is carried into the next, no missing part
// read as 0, no text around the address ignored.
TEST(NetSocket, ParseAddressTakesDottedQuadsOnly) {
    struct Row {
        const char* name;
        const char* text;
        bool bDotted;
        uint32_t address;  // when dotted
    };
    const Row rows[] = {
        {"four parts", "10.1.2.3", true, 0x0A010203},
        {"loopback", "127.0.0.1", true, kLoopback},
        {"limited broadcast", "255.255.255.255", true, 0xFFFFFFFF},
        {"zero", "0.0.0.0", true, 0},
        {"three parts", "10.1.2", false, 0},
        {"one part", "192", false, 0},
        {"empty", "", false, 0},
        {"null", nullptr, false, 0},
        {"part above 255", "10.1.2.300", false, 0},
        {"negative part", "-1.0.0.0", false, 0},
        {"blanks before parts", " 10. 1.2.3", false, 0},
        {"empty part", "10..2.3", false, 0},
        {"letter", "10.x.2.3", false, 0},
        {"trailing text", "10.1.2.3:7000", false, 0},
        {"five parts", "10.1.2.3.4", false, 0},
        {"huge part", "99999999999999999999.0.0.1", false, 0},
        {"leading zeros", "0010.0001.0002.0003", false, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CNetSocket s;
        // Starts as the opposite of the expected answer, so a ParseAddress that leaves the flag
        // untouched fails in each row.
        bool bDotted = !r.bDotted;
        EXPECT_EQ(s.ParseAddress(r.text, &bDotted), r.address);
        EXPECT_EQ(bDotted, r.bDotted);
    }
}

// The opens refuse an address that is not a dotted quad: nothing is sent anywhere, and
// what the endpoint held before is closed.
TEST(NetSocket, OpensRefuseAnAddressThatIsNotADottedQuad) {
    CTcpListener listener("127.0.0.1", 0);
    struct Row {
        const char* name;
        const char* text;
        bool bStream;
    };
    const Row rows[] = {
        {"stream, three parts", "127.0.1", true},
        {"stream, part above 255", "127.0.0.257", true},
        {"datagram, three parts", "127.0.1", false},
        {"datagram, trailing text", "127.0.0.1 ", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CNetSocket s;
        // The endpoint is connected first so that ExpectClosed proves something at the end of the
        // row; a new endpoint would pass it even if the refused open had done nothing.
        ASSERT_EQ(testpeer::ConnectStreamClient(s, listener.Port()).status, EIo::Ok);
        ASSERT_TRUE(s.IsReady());
        CaptureStdout();
        IoResult opened;
        // The two opens report in different ways, one by returning the IoResult and the other
        // through a pointer beside an int. Both end up in opened, so the checks below serve
        // either.
        if (r.bStream) {
            opened = s.BeginStreamClient(listener.Port(), r.text, AF_INET);
        } else {
            EXPECT_EQ(s.OpenDatagramClient(listener.Port(), r.text, AF_INET, &opened), -1);
        }
        // Only the stream open prints a line for a bad address; the datagram open reports it
        // through its result alone.
        EXPECT_EQ(TakeCapturedStdout(),
                  r.bStream ? "SS: Setting address for connected client stream failed!\n" : "");
        ExpectResult(opened, EIo::Failed, EINVAL);
        ExpectClosed(s);
    }
}

TEST(NetSocket, AttachNeedsSocketAndAddress) {
    struct Row {
        const char* name;
        bool bSocket;
        bool bAddress;
        int result;
        int error;
    };
    // The first row fixes the order of the checks: with both parts absent, Attach answers -2 for
    // the address, and it gets as far as -1 for the socket only when an address is set. The third
    // code, -3 for a connect that failed, is covered in
    // FailedConnectPrintsItsLinesAndLeavesNotReady.
    const Row rows[] = {
        {"neither", false, false, -2, EDESTADDRREQ},
        {"socket, no address", true, false, -2, EDESTADDRREQ},
        {"address, no socket", false, true, -1, EBADF},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CNetSocket s;
        if (r.bSocket) {
            ASSERT_GE(s.CreateStream(), 0);
        }
        if (r.bAddress)
            s.SetAddress(7000, kLoopback, AF_INET);
        CaptureStdout();
        IoResult attached;
        EXPECT_EQ(s.Attach(&attached), r.result);
        EXPECT_EQ(TakeCapturedStdout(), "");
        ExpectResult(attached, EIo::Failed, r.error);
        EXPECT_EQ(s.IsCreated(), r.bSocket) << "a refused Attach closed the endpoint";
    }
}

TEST(NetSocket, ReadinessFollowsTypeAndFlags) {
    CTcpListener listener("127.0.0.1", 0);
    struct Row {
        const char* name;
        // A plain function pointer takes only lambdas without captures, so the listener's port is
        // passed as an argument.
        void (*setUp)(CNetSocket&, int port);
        bool bReady;
    };
    // The rows spell out one rule per type. A stream is ready only after Attach, whatever options
    // it has; a datagram endpoint needs a socket, an address and an option, and lacking one of the
    // three is enough to keep it from being ready.
    const Row rows[] = {
        {"stream created", [](CNetSocket& s, int) { s.CreateStream(); }, false},
        {"stream with address, not attached",
         [](CNetSocket& s, int port) {
             s.CreateStream();
             s.SetAddress(static_cast<uint16_t>(port), kLoopback, AF_INET);
         },
         false},
        {"stream with address and option, not attached",
         [](CNetSocket& s, int port) {
             s.CreateStream();
             s.SetAddress(static_cast<uint16_t>(port), kLoopback, AF_INET);
             s.EnableBroadcast();
         },
         false},
        {"stream attached",
         [](CNetSocket& s, int port) {
             s.CreateStream();
             s.SetAddress(static_cast<uint16_t>(port), kLoopback, AF_INET);
             // Succeeds although nobody accepts: the kernel completes the handshake for a
             // listening socket and keeps the connection in its queue.
             s.Attach();
         },
         true},
        {"datagram with address, no option",
         [](CNetSocket& s, int port) {
             s.CreateDatagram();
             s.SetAddress(static_cast<uint16_t>(port), kLoopback, AF_INET);
         },
         false},
        {"datagram with option, no address",
         [](CNetSocket& s, int) {
             s.CreateDatagram();
             s.EnableBroadcast();
         },
         false},
        {"datagram with option and address",
         [](CNetSocket& s, int port) {
             s.CreateDatagram();
             s.EnableBroadcast();
             s.SetAddress(static_cast<uint16_t>(port), kLoopback, AF_INET);
         },
         true},
        {"address and option, no socket",
         [](CNetSocket& s, int port) {
             s.SetAddress(static_cast<uint16_t>(port), kLoopback, AF_INET);
             s.EnableBroadcast();
         },
         false},
        {"another type with every flag but attached",
         [](CNetSocket& s, int port) {
             // A real socket whose type is neither kStream nor kDatagram. The calls are those of
             // the ready datagram row, so this fails if readiness treats each type other than
             // stream as a datagram.
             s.Create(SOCK_SEQPACKET, AF_UNIX, 0);
             s.EnableBroadcast();
             s.SetAddress(static_cast<uint16_t>(port), kLoopback, AF_INET);
         },
         false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CNetSocket s;
        r.setUp(s, listener.Port());
        EXPECT_EQ(s.IsReady(), r.bReady);
    }
}

TEST(NetSocket, StreamClientConnectsAndNeverWaits) {
    struct Row {
        const char* name;
        bool bTextAddress;
    };
    const Row rows[] = {{"address as text", true}, {"address as number", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CTcpListener listener("127.0.0.1", 0);
        CNetSocket s;
        CaptureStdout();
        ExpectResult(r.bTextAddress ? testpeer::ConnectStreamClient(s, listener.Port())
                                    : testpeer::ConnectStreamClient(s, listener.Port(), kLoopback),
                     EIo::Ok, 0);
        EXPECT_EQ(TakeCapturedStdout(), "");
        ASSERT_TRUE(s.IsReady());
        const int fd = s.Handle();
        ASSERT_NE(fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "stream client left blocking";
        CFd peer = listener.Accept();
        ASSERT_GE(peer.Get(), 0);

        char buf[16];
        IoResult r2;
        // A Receive that finds nothing returns -1 with WouldBlock, which callers must tell apart
        // from the 0 with Closed that the end of the stream gives further down.
        EXPECT_EQ(s.Receive(buf, sizeof buf, &r2), -1) << "nothing queued";
        EXPECT_EQ(r2.status, EIo::WouldBlock);
        ASSERT_EQ(send(peer.Get(), "depth", 5, 0), 5);
        // The wait belongs to the test: Receive does not wait itself, so called straight after the
        // peer's send it could still find nothing.
        ASSERT_TRUE(AwaitReadable(fd));
        ASSERT_EQ(s.Receive(buf, sizeof buf, &r2), 5);
        ExpectResult(r2, EIo::Ok, 0, 5);
        EXPECT_EQ(std::string(buf, 5), "depth");

        // With -1 in place of a descriptor the bytes go out on the endpoint's own connection, as
        // the recv on the peer shows.
        EXPECT_EQ(s.Send("ctd", 3, -1, 0, &r2), 3);
        ExpectResult(r2, EIo::Ok, 0, 3);
        ASSERT_TRUE(AwaitReadable(peer.Get()));
        ASSERT_EQ(recv(peer.Get(), buf, sizeof buf, 0), 3);
        EXPECT_EQ(std::string(buf, 3), "ctd");

        // The peer has read all that was sent to it, so closing it ends the stream in an orderly
        // way and Receive reports error 0. Had bytes been left unread there, Linux would send a
        // reset instead and the result would be an error.
        peer.Reset();
        ASSERT_TRUE(AwaitReadable(fd));
        EXPECT_EQ(s.Receive(buf, sizeof buf, &r2), 0) << "peer closed";
        ExpectResult(r2, EIo::Closed, 0);
        // Receive reports the end of the stream but leaves the endpoint open, so the caller has to
        // act on the 0. A failed Send, by contrast, closes the endpoint itself.
        EXPECT_TRUE(s.IsReady()) << "the endpoint does not notice a closed peer";
    }
}

// Waits (up to 5 s) until `fd` can be written: a non-blocking connect has finished.
bool AwaitWritable(int fd) {
    // poll also returns 1 when the socket has an error, so a refused connect ends the wait just as
    // a successful one does. FinishStreamClient has to be called to learn which it was.
    pollfd p{fd, POLLOUT, 0};
    return poll(&p, 1, 5000) == 1;
}

// A connect that is begun and finished later never waits inside a call; the endpoint is
// ready once it is finished.
TEST(NetSocket, StreamClientBegunAndFinishedWithoutWaiting) {
    CTcpListener listener("127.0.0.1", 0);
    CNetSocket s;
    CaptureStdout();
    const IoResult begun = s.BeginStreamClient(listener.Port(), "127.0.0.1", AF_INET);
    // A connect over loopback may complete inside the call or be left pending, and either is
    // correct. Only a pending one is waited for and finished below.
    ASSERT_TRUE(begun.status == EIo::Ok || begun.status == EIo::WouldBlock)
        << static_cast<int>(begun.status) << " " << std::strerror(begun.error);
    ASSERT_NE(fcntl(s.Handle(), F_GETFL) & O_NONBLOCK, 0) << "the connect must not block";
    if (begun.status == EIo::WouldBlock) {
        EXPECT_FALSE(s.IsReady()) << "not ready while connecting";
        ASSERT_TRUE(AwaitWritable(s.Handle()));
        // The argument says whether the caller's time limit has passed; false asks for the actual
        // outcome of the connect.
        ExpectResult(s.FinishStreamClient(false), EIo::Ok, 0);
    }
    EXPECT_EQ(TakeCapturedStdout(), "");
    EXPECT_TRUE(s.IsReady());
    // Accepting shows that the connection exists on the listener's side too, and not just in the
    // endpoint's flags.
    CFd peer = listener.Accept();
    EXPECT_GE(peer.Get(), 0);
}

// However a connect fails (refused, or out of time: a listener whose one accept slot is
// taken and nobody accepts, so the kernel drops the SYN), the endpoint is closed and the
// result carries the connect's error number. A connect begun and finished prints two lines,
// or none when quiet; Attach, which waits for its connect, prints its own line.
TEST(NetSocket, FailedConnectPrintsItsLinesAndLeavesNotReady) {
    // kQuiet follows the same calls as kBegunAndFinished; the only differences are SetQuietConnect
    // and that no output is expected.
    enum EWay { kAttach, kBegunAndFinished, kQuiet };
    struct Row {
        const char* name;
        bool bFullBacklog;  // else a bound port where nobody listens
        int error;
        EWay way;
    };
    const Row rows[] = {
        {"refused, attached", false, ECONNREFUSED, kAttach},
        {"timed out, attached", true, ETIMEDOUT, kAttach},
        {"refused, begun and finished", false, ECONNREFUSED, kBegunAndFinished},
        {"timed out, begun and given up", true, ETIMEDOUT, kBegunAndFinished},
        {"refused, quiet", false, ECONNREFUSED, kQuiet},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // This descriptor must live to the end of the row. In the refused rows it keeps the port
        // bound, so that no other program can start listening there; in the timed-out rows it is
        // the listener whose queue is full.
        const CFd peer = StreamPort(r.bFullBacklog ? 0 : -1);
        const int port = testpeer::BoundPort(peer.Get());
        CFd filler;
        if (r.bFullBacklog) {
            // A blocking socket, so connect returns only once its handshake is done. The wait that
            // follows makes sure the connection already sits in the listener's queue; otherwise
            // the endpoint under test could take that place and connect.
            filler.Reset(socket(AF_INET, SOCK_STREAM, 0));
            const sockaddr_in a = testpeer::LoopbackAddress("127.0.0.1", port);
            ASSERT_EQ(connect(filler.Get(), reinterpret_cast<const sockaddr*>(&a), sizeof a), 0);
            ASSERT_TRUE(AwaitReadable(peer.Get())) << "filler not queued at the listener";
        }
        CNetSocket s;
        // Keeps the timed-out Attach short, as the kernel would otherwise go on retrying for much
        // longer. The row that begins and gives up does not wait this long: it says that the time
        // is over when it finishes.
        s.SetConnectTimeoutMs(200);
        s.SetQuietConnect(r.way == kQuiet);
        CaptureStdout();
        IoResult failed;
        if (r.way == kAttach) {
            ASSERT_GE(s.CreateStream(), 0);
            s.SetAddress(static_cast<uint16_t>(port), kLoopback, AF_INET);
            EXPECT_EQ(s.Attach(&failed), -3);
        } else {
            failed = s.BeginStreamClient(port, "127.0.0.1", AF_INET);
            // BeginStreamClient may already report the refusal. Then failed holds the final
            // result, the endpoint has nothing left to finish, and this block is skipped.
            if (failed.status == EIo::WouldBlock) {
                // Refused: the connect finishes at once; timed out: the caller's bound passes.
                const bool bTimedOut = r.bFullBacklog;
                if (!bTimedOut) {
                    ASSERT_TRUE(AwaitWritable(s.Handle()));
                }
                // With true, the endpoint gives up a connect for which the kernel has no outcome
                // yet, and the result carries ETIMEDOUT.
                failed = s.FinishStreamClient(bTimedOut);
            }
        }
        // The error is printed as a number, not as text: a refused connect on Linux ends the line
        // with (errno=111). The second line below comes from the stream client calls and not from
        // Attach.
        const std::string attachLine =
            "SS: Error, attach to IP address and port failed (errno=" + std::to_string(r.error) +
            ").\n";
        const std::string lines = r.way == kQuiet ? ""
                                  : r.way == kAttach
                                      ? attachLine
                                      : attachLine + "SS: Attach failed to client stream!\n";
        EXPECT_EQ(TakeCapturedStdout(), lines);
        ExpectResult(failed, EIo::Failed, r.error);
        ExpectClosed(s);
    }
}

TEST(NetSocket, DatagramSenderStoresItsDestination) {
    struct Row {
        const char* name;
        const char* text;  // null: the number below
        uint32_t address;
    };
    const Row rows[] = {
        {"text", "10.1.2.3", 0x0A010203},
        {"number", nullptr, 0x0A010203},
        {"limited broadcast", "255.255.255.255", 0xFFFFFFFF},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CNetSocket s;
        // Starts as a failure, so the Ok expected below must have been written by the open itself.
        IoResult opened{EIo::Failed, 0, EINVAL};
        const int rc = r.text ? s.OpenDatagramClient(7000, r.text, AF_INET, &opened)
                              : s.OpenDatagramClient(7000, r.address, AF_INET, &opened);
        ASSERT_EQ(rc, 0);
        ExpectResult(opened, EIo::Ok, 0);
        EXPECT_TRUE(s.IsReady());
        EXPECT_EQ(s.Type(), CNetSocket::kDatagram);
        EXPECT_EQ(s.Address().sin_family, AF_INET);
        EXPECT_EQ(s.Address().sin_port, htons(7000));
        // Callers give the address in host order and the endpoint keeps it in network order:
        // 0x0A010203 is stored as the bytes 10, 1, 2, 3. The text row has to arrive at the same
        // value as the number row.
        EXPECT_EQ(s.Address().sin_addr.s_addr, htonl(r.address));
        int broadcast = 0;
        socklen_t length = sizeof broadcast;
        // Asked of the kernel and not of the endpoint's own flags. Linux refuses a broadcast
        // address with EACCES on a socket without this option, so the limited broadcast row
        // depends on it.
        ASSERT_EQ(getsockopt(s.Handle(), SOL_SOCKET, SO_BROADCAST, &broadcast, &length), 0);
        EXPECT_EQ(broadcast, 1);
        // The opposite of a stream client, whose descriptor is non-blocking. Code that reads
        // directly from this handle must ask not to wait, as the tests below do with MSG_DONTWAIT.
        EXPECT_EQ(fcntl(s.Handle(), F_GETFL) & O_NONBLOCK, 0) << "datagram sender not blocking";
    }
}

TEST(NetSocket, DatagramReachesLoopbackReceiver) {
    CUdpReceiver receiver("127.0.0.1", 0);
    CNetSocket s;
    ASSERT_EQ(s.OpenDatagramClient(receiver.Port(), "127.0.0.1", AF_INET), 0);
    const std::string pose = "[1, 2, 3, 4, 5, 6, 7, 8, 9]";
    EXPECT_EQ(s.SendTo(pose.data(), static_cast<int>(pose.size()), 0),
              static_cast<int>(pose.size()));
    char buf[64];
    ASSERT_TRUE(AwaitReadable(receiver.Fd()));
    const ssize_t n = recv(receiver.Fd(), buf, sizeof buf, 0);
    // A failed recv gives -1, which would turn into a huge length if cast; here it becomes an
    // empty text and a plain mismatch.
    EXPECT_EQ(std::string(buf, n > 0 ? static_cast<size_t>(n) : 0), pose);
}

// A datagram sender is connected to its peer: the kernel hands its socket the peer's
// datagrams only; a stranger's is not taken, and the stranger is told that nothing there
// listens. What the peer receives is unchanged.
TEST(NetSocket, DatagramSenderTakesDatagramsFromItsPeerOnly) {
    CUdpReceiver receiver("127.0.0.1", 0);
    CNetSocket s;
    ASSERT_EQ(s.OpenDatagramClient(receiver.Port(), "127.0.0.1", AF_INET), 0);
    ASSERT_EQ(s.SendTo("pose", 4, 0), 4);
    char buf[64];
    sockaddr_in sender{};
    socklen_t length = sizeof sender;
    ASSERT_TRUE(AwaitReadable(receiver.Fd()));
    // The kernel chose the endpoint's own port, and nothing has told the test which. The address
    // that recvfrom fills in is how both sockets below reach the endpoint.
    ASSERT_EQ(
        recvfrom(receiver.Fd(), buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&sender), &length),
        4);
    EXPECT_EQ(std::string(buf, 4), "pose");

    struct Row {
        const char* name;
        bool bPeer;
    };
    const Row rows[] = {{"a stranger", false}, {"the peer", true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CUdpReceiver stranger("127.0.0.1", 0);
        const int from = r.bPeer ? receiver.Fd() : stranger.Fd();
        // Connecting matters for the stranger: Linux passes a port-unreachable report on as
        // ECONNREFUSED to a connected UDP socket, while an unconnected one would by default hear
        // nothing. It also lets send work without an address.
        ASSERT_EQ(connect(from, reinterpret_cast<const sockaddr*>(&sender), sizeof sender), 0);
        ASSERT_EQ(send(from, "x", 1, 0), 1);
        if (r.bPeer) {
            ASSERT_TRUE(AwaitReadable(s.Handle()));
            EXPECT_EQ(recv(s.Handle(), buf, sizeof buf, MSG_DONTWAIT), 1);
        } else {
            // What becomes readable here is the pending error, not data; the recv that follows
            // collects it.
            ASSERT_TRUE(AwaitReadable(from)) << "the stranger's datagram was taken";
            EXPECT_EQ(recv(from, buf, sizeof buf, 0), -1);
            EXPECT_EQ(errno, ECONNREFUSED);
            // The handle is blocking, so without MSG_DONTWAIT this check for an empty queue would
            // wait forever.
            EXPECT_EQ(recv(s.Handle(), buf, sizeof buf, MSG_DONTWAIT), -1);
        }
    }
}

// Each send's result is its own: the failed send's error number comes with it, whatever
// errno says by the time the caller looks, and a good send after it reports no error.
TEST(NetSocket, EachSendsResultIsItsOwn) {
    CUdpReceiver receiver("127.0.0.1", 0);
    CNetSocket s;
    ASSERT_EQ(s.OpenDatagramClient(receiver.Port(), "127.0.0.1", AF_INET), 0);
    // An IPv4 UDP datagram carries at most 65535 - 20 - 8 = 65507 bytes after its two headers. The
    // kernel therefore refuses 70000 on the spot with EMSGSIZE, and nothing reaches the receiver.
    const std::vector<char> tooLong(70000, 'x');
    CaptureStderr();
    IoResult sent;
    EXPECT_LT(s.SendTo(tooLong.data(), static_cast<int>(tooLong.size()), 0, &sent), 0);
    TakeCapturedStderr();  // writes a line, which may change errno
    ExpectResult(sent, EIo::Failed, EMSGSIZE);
    EXPECT_EQ(s.SendTo("ok", 2, 0, &sent), 2);
    ExpectResult(sent, EIo::Ok, 0, 2);
    EXPECT_EQ(s.Peer(), "127.0.0.1:" + std::to_string(receiver.Port()));
}

// A batch goes out in order, each datagram whole; one that fails is said as a failed
// SendTo is and the rest still go out.
TEST(NetSocket, SendDatagramsSendsInOrderPastAFailure) {
    CUdpReceiver receiver("127.0.0.1", 0);
    CNetSocket s;
    IoResult sent;
    // iovec has a non-const pointer because it also serves for reading; sending only reads through
    // it, so casting the const away from a literal does no harm.
    const iovec one[] = {{const_cast<char*>("x"), 1}};
    // Returns the number of datagrams sent, so an endpoint that is not ready gives 0 and not the
    // -1 of Send and SendTo. The reason is in the IoResult.
    EXPECT_EQ(s.SendDatagrams(one, 1, &sent), 0) << "not ready: nothing sent";
    ExpectResult(sent, EIo::Failed, ENOTCONN);
    ASSERT_EQ(s.OpenDatagramClient(receiver.Port(), "127.0.0.1", AF_INET), 0);

    std::vector<char> tooLong(70000, 'x');
    struct Row {
        const char* name;
        std::vector<iovec> batch;
        // Counts the datagrams that went out and is independent of status. With the second of
        // three too long, "e" and "f" are sent, so the call returns 2 while status is Failed with
        // EMSGSIZE: the good send of "f" does not wipe out the earlier failure.
        int sent;
        std::vector<std::string> received;
        EIo status;
        int error;
    };
    const Row rows[] = {
        {"one", {{const_cast<char*>("a"), 1}}, 1, {"a"}, EIo::Ok, 0},
        {"three",
         {{const_cast<char*>("b"), 1}, {const_cast<char*>("cc"), 2}, {const_cast<char*>("ddd"), 3}},
         3,
         {"b", "cc", "ddd"},
         EIo::Ok,
         0},
        {"the second too long",
         {{const_cast<char*>("e"), 1},
          {tooLong.data(), tooLong.size()},
          {const_cast<char*>("f"), 1}},
         2,
         {"e", "f"},
         EIo::Failed,
         EMSGSIZE},
        {"the first too long",
         {{tooLong.data(), tooLong.size()}, {const_cast<char*>("g"), 1}},
         1,
         {"g"},
         EIo::Failed,
         EMSGSIZE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CaptureStderr();
        EXPECT_EQ(s.SendDatagrams(row.batch.data(), static_cast<int>(row.batch.size()), &sent),
                  row.sent);
        // Taken before the checks, so that stderr is restored even if one of the ASSERTs below
        // leaves the test early.
        const std::string said = TakeCapturedStderr();
        EXPECT_EQ(sent.status, row.status);
        EXPECT_EQ(sent.error, row.error);
        if (row.status != EIo::Ok) {
            EXPECT_EQ(said, std::string("SS: ") + std::strerror(EMSGSIZE) + "\n");
        }
        for (const std::string& expected : row.received) {
            char buf[64];
            ASSERT_TRUE(AwaitReadable(receiver.Fd()));
            const ssize_t n = recv(receiver.Fd(), buf, sizeof buf, 0);
            EXPECT_EQ(std::string(buf, n > 0 ? static_cast<size_t>(n) : 0), expected);
        }
        // A failure line is printed once per run of failures, and a run ends only after this many
        // good sends. Without them the last row's failure would still belong to the run begun in
        // the row before it, and its expected line would not appear. For an empty datagram, 0 is
        // the success value.
        for (int i = 0; i < CNetSocket::kSendsToRecover; ++i) ASSERT_EQ(s.SendTo("", 0, 0), 0);
        // Empty datagrams take up places in the receiver's queue as well. If they stayed there,
        // the next row would read an empty text where it expects its first datagram.
        for (int i = 0; i < CNetSocket::kSendsToRecover; ++i) recv(receiver.Fd(), nullptr, 0, 0);
    }
}

TEST(NetSocket, FailedSendToPrintsAndStaysReady) {
    CUdpReceiver receiver("127.0.0.1", 0);
    CNetSocket s;
    ASSERT_EQ(s.OpenDatagramClient(receiver.Port(), "127.0.0.1", AF_INET), 0);
    const std::vector<char> tooLong(70000, 'x');  // above the largest IPv4 datagram
    CaptureStderr();
    CaptureStdout();
    EXPECT_LT(s.SendTo(tooLong.data(), static_cast<int>(tooLong.size()), 0), 0);
    EXPECT_EQ(TakeCapturedStdout(), "");
    EXPECT_EQ(TakeCapturedStderr(), std::string("SS: ") + std::strerror(EMSGSIZE) + "\n");
    // Unlike a failed Send on a stream, a failed datagram does not close the endpoint: one that is
    // too long says nothing about the next.
    EXPECT_TRUE(s.IsReady());
    EXPECT_EQ(s.SendTo("ok", 2, 0), 2);
}

// A datagram sender hears back from the network: once the peer's port is closed, sends
// fail (so the console can tell), and the "SS:" line is said once for the run of them.
TEST(NetSocket, DatagramsToAClosedPortFailAndAreSaidOnce) {
    int port = 0;
    {
        // Opened only to get a port number that was free a moment ago; when the scope ends the
        // port has nobody on it.
        CUdpReceiver gone("127.0.0.1", 0);
        port = gone.Port();
    }
    CNetSocket s;
    ASSERT_EQ(s.OpenDatagramClient(port, "127.0.0.1", AF_INET), 0);
    CaptureStderr();
    int failures = 0;
    // The first send has no refusal to report yet. The kernel keeps the report of an unreachable
    // port on the connected socket and returns it from a later call, which also clears it. Good
    // and failed sends can therefore alternate: one goes out, the next returns its refusal, the
    // one after goes out again. That is why only a lower bound on the failures is checked.
    for (int i = 0; i < 20; ++i) {
        if (s.SendTo("x", 1, 0) < 0)
            ++failures;
        usleep(2000);  // the port-unreachable report comes back between sends
    }
    EXPECT_GT(failures, 0);
    EXPECT_TRUE(s.IsSendFailing());
    // One line for the whole loop, although good sends fall between the failures: a single good
    // send does not end the run.
    EXPECT_EQ(TakeCapturedStderr(), std::string("SS: ") + std::strerror(ECONNREFUSED) + "\n");
    EXPECT_TRUE(s.IsReady());

    // The peer is back on its port: after a few good sends the run of failures is over.
    const CFd back = testpeer::BoundSocket(SOCK_DGRAM, "127.0.0.1", port);
    // One send more than recovery needs, because a refusal from the loop may still be pending and
    // would then be returned by the first of these.
    for (int i = 0; i < CNetSocket::kSendsToRecover + 1; ++i) s.SendTo("x", 1, 0);
    EXPECT_FALSE(s.IsSendFailing());
}

TEST(NetSocket, FailedSendClosesTheEndpointWithoutSignal) {
    struct Row {
        const char* name;
        bool bPeerResets;  // else this side's sending direction is shut down (EPIPE)
        int error;
    };
    const Row rows[] = {{"peer reset the connection", true, ECONNRESET},
                        {"sending side shut down", false, EPIPE}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CTcpListener listener("127.0.0.1", 0);
        CNetSocket s;
        testpeer::ConnectStreamClient(s, listener.Port());
        ASSERT_TRUE(s.IsReady());
        CFd peer = listener.Accept();
        if (r.bPeerResets) {
            // Lingering switched on with a time of zero makes close drop the connection with a
            // reset instead of the usual orderly end.
            const linger abort{1, 0};
            setsockopt(peer.Get(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
            peer.Reset();
            // The reset has to arrive first; a Send before that could still succeed by filling the
            // socket's buffer.
            ASSERT_TRUE(AwaitReadable(s.Handle()));
        } else {
            // Writing after this gives EPIPE, and by default also raises SIGPIPE, which would end
            // the test program. Reaching the checks below is thus part of the proof.
            ASSERT_EQ(shutdown(s.Handle(), SHUT_WR), 0);
        }
        CaptureStdout();
        IoResult sent;
        EXPECT_EQ(s.Send("3dat", 4, -1, 0, &sent), -1);
        EXPECT_EQ(TakeCapturedStdout(), "");
        // Closed, not Failed, marks an error that means the connection is over; the error number
        // still tells which one it was.
        ExpectResult(sent, EIo::Closed, r.error);
        ExpectClosed(s);
        // The endpoint now answers as a new one does, with Failed and ENOTCONN, so a caller that
        // goes on sending gets a refusal and not a second Closed.
        EXPECT_EQ(s.Send("3dat", 4, -1, 0, &sent), -1);
        ExpectResult(sent, EIo::Failed, ENOTCONN);
    }
}

TEST(NetSocket, SetOptionAndTimeouts) {
    struct Row {
        const char* name;
        bool bSocket;
        int (*call)(CNetSocket&, IoResult*);
        int result;
        int error;  // in the IoResult; 0: Ok
        bool bOptionsSet;
        // Separates two kinds of refusal. An option that the kernel rejects closes the endpoint,
        // while SetTimeout given an option that is not a timeout answers EINVAL and leaves the
        // socket open. The kernel itself would accept SO_BROADCAST with a value of that size, so
        // the check must be SetTimeout's own.
        bool bStillCreated;
    };
    const int one = 1;
    static const int* s_pOne = &one;
    const Row rows[] = {
        {"no socket", false,
         [](CNetSocket& s, IoResult* p) {
             return s.SetOption(SOL_SOCKET, SO_BROADCAST, s_pOne, 4, p);
         },
         -1, EBADF, false, false},
        {"accepted option", true,
         [](CNetSocket& s, IoResult* p) {
             return s.SetOption(SOL_SOCKET, SO_BROADCAST, s_pOne, 4, p);
         },
         0, 0, true, true},
        {"refused option closes", true,
         [](CNetSocket& s, IoResult* p) { return s.SetOption(SOL_SOCKET, 0x7FFF, s_pOne, 4, p); },
         -1, ENOPROTOOPT, false, false},
        {"timeout with another option", true,
         [](CNetSocket& s, IoResult* p) { return s.SetTimeout(SO_BROADCAST, 0, 1000, p); }, -1,
         EINVAL, false, true},
        {"timeout with the Windows code", true,
         [](CNetSocket& s, IoResult* p) { return s.SetTimeout(4102, 0, 1000, p); }, -1, EINVAL,
         false, true},
        {"receive timeout", true,
         [](CNetSocket& s, IoResult* p) { return s.SetTimeout(SO_RCVTIMEO, 0, 1000, p); }, 0, 0,
         true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CNetSocket s;
        if (r.bSocket) {
            ASSERT_GE(s.CreateDatagram(), 0);
        }
        IoResult set;
        EXPECT_EQ(r.call(s, &set), r.result);
        ExpectResult(set, r.error == 0 ? EIo::Ok : EIo::Failed, r.error);
        EXPECT_EQ(s.IsOptionsSet(), r.bOptionsSet);
        EXPECT_EQ(s.IsCreated(), r.bStillCreated);
        // Handle and IsCreated must agree: a closed endpoint may not keep its old descriptor
        // number, which the kernel can give to another file.
        EXPECT_EQ(s.Handle() >= 0, r.bStillCreated);
    }
}

TEST(NetSocket, TimeoutReachesTheSocket) {
    struct Row {
        const char* name;
        int option;
        int seconds;
        int microseconds;
        long long expectedUs;
    };
    // Linux rejects a timeval whose microseconds lie outside 0 to 999999, so SetTimeout has to
    // normalise the pair first. 1 s and 2500000 us become 3 s and 500000 us, in all 3500000; 3 s
    // and -500000 us become 2 s and 500000 us, in all 2500000.
    const Row rows[] = {
        {"depth feed's receive timeout", SO_RCVTIMEO, 0, 1000, 1000},
        {"send timeout", SO_SNDTIMEO, 2, 500000, 2500000},
        {"microseconds above a second carry", SO_RCVTIMEO, 1, 2500000, 3500000},
        {"negative microseconds borrow", SO_SNDTIMEO, 3, -500000, 2500000},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CNetSocket s;
        ASSERT_GE(s.CreateStream(), 0);
        ASSERT_EQ(s.SetTimeout(r.option, r.seconds, r.microseconds), 0);
        timeval tv{};
        socklen_t length = sizeof tv;
        ASSERT_EQ(getsockopt(s.Handle(), SOL_SOCKET, r.option, &tv, &length), 0);
        // The kernel keeps timeouts in clock ticks (at most 10 ms) and rounds up.
        const long long got = static_cast<long long>(tv.tv_sec) * 1000000 + tv.tv_usec;
        // A range and not an exact value, because of that rounding: with 4 ms ticks the 1000 us
        // timeout reads back as 4000, which lies between 1000 and 11000.
        EXPECT_GE(got, r.expectedUs);
        EXPECT_LE(got, r.expectedUs + 10000);
    }
}

TEST(NetSocket, CloseResetsEverything) {
    CTcpListener listener("127.0.0.1", 0);
    struct Row {
        const char* name;
        bool bStream;
    };
    const Row rows[] = {{"attached stream", true}, {"datagram sender", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CNetSocket s;
        if (r.bStream) {
            testpeer::ConnectStreamClient(s, listener.Port());
        } else {
            s.OpenDatagramClient(7000, kLoopback, AF_INET);
        }
        ASSERT_TRUE(s.IsReady());
        EXPECT_EQ(s.Close(), 0);
        ExpectClosed(s);
        // A second Close finds no socket and says so with -1, the same answer a new endpoint
        // gives.
        EXPECT_EQ(s.Close(), -1);
    }
}

TEST(NetSocket, ReopeningLeaksNoDescriptor) {
    // Five connections are left unaccepted: room for all of them in the queue.
    const CFd listener = StreamPort(8);
    const int port = testpeer::BoundPort(listener.Get());
    struct Row {
        const char* name;
        bool bStream;
    };
    const Row rows[] = {{"stream client", true}, {"datagram sender", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Counted after the listener is open, so its descriptor is in each of the counts and
        // cancels out.
        const int before = OpenDescriptors();
        {
            CNetSocket s;
            // There is no Close between the opens, so each one has to release the socket of the
            // one before. If they did not, five descriptors would be open after the loop instead
            // of the one that is expected.
            for (int i = 0; i < 5; ++i) {
                if (r.bStream) {
                    testpeer::ConnectStreamClient(s, port);
                } else {
                    s.OpenDatagramClient(7000, kLoopback, AF_INET);
                }
                ASSERT_TRUE(s.IsReady());
            }
            EXPECT_EQ(OpenDescriptors(), before + 1);
        }
        // The endpoint has gone out of scope here, so this checks that its destructor closes the
        // last socket.
        EXPECT_EQ(OpenDescriptors(), before);
    }
}

}  // namespace
