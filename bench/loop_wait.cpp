// What a wake-up of the headless loop costs the waiting thread: the console's set of
// descriptors (two serial lines as pseudo-terminals, three TCP connections on loopback and
// one more descriptor that a partner thread makes ready 5,000 times a second), served by
// CPollReactor (an epoll interest list) and by a ppoll(2) loop over the same descriptors,
// as the loop was before. Each wake-up reads the byte that woke it. The figure is the
// waiting thread's CPU time a wake-up (CLOCK_THREAD_CPUTIME_ID), for both in turn,
// round by round, with the median of the rounds' ratios reactor / ppoll.
//
//   bench_loop_wait [--wakes N] [--rounds N]
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "comm/fd.h"
#include "suite/pollreactor.h"

namespace {

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The descriptors a headless console waits on; the last is the one made ready.
struct SDescriptors {
    std::vector<CFd> held;     // the far ends, kept open
    std::vector<CFd> watched;  // waited on
    CFd wakeWrite;

    bool Make() {
        for (int i = 0; i < 2; ++i) {
            int master = -1, slave = -1;
            if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
                return false;
            held.emplace_back(master);
            watched.emplace_back(slave);
        }
        CFd listener(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof at;
        if (!listener.IsValid() || bind(listener.Get(), reinterpret_cast<sockaddr*>(&at), length) ||
            listen(listener.Get(), 4) ||
            getsockname(listener.Get(), reinterpret_cast<sockaddr*>(&at), &length))
            return false;
        for (int i = 0; i < 3; ++i) {
            CFd client(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
            if (!client.IsValid() ||
                connect(client.Get(), reinterpret_cast<sockaddr*>(&at), length))
                return false;
            held.emplace_back(accept4(listener.Get(), nullptr, nullptr, SOCK_CLOEXEC));
            watched.push_back(std::move(client));
        }
        int fds[2] = {-1, -1};
        if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0)
            return false;
        watched.emplace_back(fds[0]);
        wakeWrite.Reset(fds[1]);
        return true;
    }
};

// Makes the descriptor ready every 200 microseconds until destroyed.
class CPartner {
public:
    explicit CPartner(int fd)
        : m_thread([this, fd] {
              while (!m_bStop) {
                  if (write(fd, "x", 1) != 1 && errno != EAGAIN)
                      break;
                  usleep(200);
              }
          }) {}
    ~CPartner() {
        m_bStop = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};

// Microseconds of the thread's CPU a wake-up, served by CPollReactor.
double ReactorWake(const SDescriptors& d, int wakes) {
    CPollReactor reactor;
    int woken = 0;
    std::vector<std::unique_ptr<IWatch>> watches;
    for (const CFd& fd : d.watched) {
        const int f = fd.Get();
        const bool bWake = &fd == &d.watched.back();
        watches.push_back(reactor.Watch(f, IReactor::EReadiness::Readable, [&, f, bWake] {
            char buf[64];
            if (read(f, buf, sizeof buf) < 0 || !bWake)
                return;
            if (++woken == wakes)
                reactor.Quit(0);
        }));
    }
    const double start = ThreadCpuSeconds();
    reactor.Run();
    return (ThreadCpuSeconds() - start) / wakes * 1e6;
}

// The same with ppoll over an array of the descriptors, the signal mask given as the
// loop gives it, the clock read once a wake-up.
double PpollWake(const SDescriptors& d, int wakes) {
    std::vector<pollfd> fds;
    for (const CFd& fd : d.watched) fds.push_back({fd.Get(), POLLIN, 0});
    sigset_t mask;
    sigemptyset(&mask);
    const timespec limit{0, 25000000};
    int woken = 0;
    const double start = ThreadCpuSeconds();
    while (woken < wakes) {
        const int ready = ppoll(fds.data(), fds.size(), &limit, &mask);
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        for (size_t i = 0; ready > 0 && i < fds.size(); ++i) {
            char buf[64];
            if (fds[i].revents != 0 && read(fds[i].fd, buf, sizeof buf) > 0 && i + 1 == fds.size())
                ++woken;
        }
    }
    return (ThreadCpuSeconds() - start) / wakes * 1e6;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    int wakes = 20000;
    int rounds = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--wakes") {
            wakes = std::max(100, std::atoi(argv[i + 1]));
        } else if (arg == "--rounds") {
            rounds = std::clamp(std::atoi(argv[i + 1]), 1, 50);
        } else {
            std::fprintf(stderr, "usage: bench_loop_wait [--wakes N] [--rounds N]\n");
            return 2;
        }
    }
    SDescriptors d;
    if (!d.Make()) {
        std::perror("bench_loop_wait: the descriptors");
        return 1;
    }
    CPartner partner(d.wakeWrite.Get());
    std::vector<double> reactor, plain, ratios;
    for (int round = 0; round < rounds; ++round) {
        // In turn, the first of each round alternating, so that drift falls on both.
        double r = 0.0, p = 0.0;
        if (round % 2 == 0) {
            r = ReactorWake(d, wakes);
            p = PpollWake(d, wakes);
        } else {
            p = PpollWake(d, wakes);
            r = ReactorWake(d, wakes);
        }
        std::printf("round %d: reactor %.2f us, ppoll %.2f us a wake-up\n", round + 1, r, p);
        reactor.push_back(r);
        plain.push_back(p);
        ratios.push_back(r / p);
    }
    std::printf(
        "medians of %d rounds of %d wake-ups: reactor %.2f us, ppoll %.2f us; "
        "median ratio reactor / ppoll %.3f\n",
        rounds, wakes, Median(reactor), Median(plain), Median(ratios));
    return 0;
}
