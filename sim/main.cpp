// tarvel-sim: plays every device and peer of the tarvel console on this machine.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>

#include <cstdio>
#include <string>

#include "comm/fd.h"
#include "sim/simoptions.h"
#include "sim/simreport.h"
#include "sim/simulator.h"

int main(int argc, char** argv) {
    SimOptions options;
    bool bHelp = false;
    std::string error;
    // Bad options end with status 2, while failures of signalfd or of the setup below end with 1,
    // so a calling script can tell them apart.
    if (!ParseSimOptions(argc, argv, options, bHelp, error)) {
        std::fprintf(stderr, "tarvel-sim: %s\n", error.c_str());
        return 2;
    }
    if (bHelp) {
        std::fputs(SimUsage(), stdout);
        return 0;
    }

    // SIGINT and SIGTERM arrive as readable data in the loop, so the stop is an ordinary
    // event and the final report is printed from the loop's own thread.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    // Blocking has to come before the loop runs: an unblocked SIGINT would take its default action
    // and end the process without the final report, while a blocked one stays pending for signalfd
    // to show.
    sigprocmask(SIG_BLOCK, &stops, nullptr);
    // A write to a connection the peer has closed then fails with EPIPE instead of killing the
    // process.
    signal(SIGPIPE, SIG_IGN);
    CFd signals(signalfd(-1, &stops, SFD_NONBLOCK | SFD_CLOEXEC));
    if (!signals.IsValid()) {
        std::perror("tarvel-sim: signalfd");
        return 1;
    }

    CSimulator sim(options);
    if (!sim.Setup(error)) {
        std::fprintf(stderr, "tarvel-sim: %s\n", error.c_str());
        return 1;
    }
    std::printf("tarvel-sim: navigator on %s/COM%d, position sentences on %s/COM%d\n",
                options.serialDir.c_str(), CSimulator::kNavigatorPort, options.serialDir.c_str(),
                CSimulator::kPositionPort);
    std::printf(
        "tarvel-sim: depth %s:%d, CTD %s:5014, sonar %s:7000/udp, robotics %s:7000/udp, "
        "lidar %s:2003\n",
        options.depthHost.c_str(), options.depthPort, options.ctdHost.c_str(),
        options.sonarIp.c_str(), options.rockIp.c_str(), options.lidarIp.c_str());
    // Into a pipe or file stdout is fully buffered, so without the flush a waiting script would
    // not see these lines yet.
    std::fflush(stdout);

    CEventLoop& loop = sim.Loop();
    loop.Watch(signals.Get(), POLLIN, [&](short) { loop.Stop(); });
    // A duration of 0 or less sets no timer, and the run lasts until a signal.
    if (options.duration > 0)
        loop.AddTimer(options.duration, 0, [&](double) { loop.Stop(); });
    if (!options.bQuiet) {
        loop.AddTimer(1.0, 1.0, [&](double) {
            std::fputs(ShortReport(sim.Counters(), loop.Now()).c_str(), stdout);
            std::fflush(stdout);
        });
    }
    loop.Run();

    std::fputs(FullReport(sim.Counters(), loop.Now()).c_str(), stdout);
    return 0;
}
