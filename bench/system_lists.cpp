// How the console's memory grows as its three lists fill over a long dive. The main
// dialog is built offscreen and lines go straight into its lists, a third into each: a
// depth line, a position sentence and a navigator text, in turn. At about two lines a
// second, 500,000 lines are three days. The resident set size is read from /proc
// before and after.
//
//   bench_system_lists [--uncapped] [LINES]
//
// By default the lists keep the console's own limit; --uncapped lifts it, as the lists
// were before they had one.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "console/tarveldlg.h"
#include "platform/application.h"

namespace {

// Resident set size of this process, in MiB.
double ResidentMiB() {
    std::ifstream in("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    in >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    bool bCapped = true;
    long lines = 500000;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--uncapped") {
            bCapped = false;
        } else if (std::atol(argv[i]) > 0) {
            lines = std::atol(argv[i]);
        } else {
            std::fprintf(stderr, "usage: bench_system_lists [--uncapped] [LINES]\n");
            return 2;
        }
    }

    CApplication app(argc, argv, true);
    ConsoleSettings settings;
    CtarvelDlg dlg(settings);
    dlg.Create();
    CListView* lists[] = {dlg.m_pListDepth.get(), dlg.m_pListWinfrog.get(), dlg.m_pListNav.get()};
    if (!bCapped) {
        for (CListView* pList : lists) pList->SetMaxRows(0);
    }

    const double before = ResidentMiB();
    const auto t0 = std::chrono::steady_clock::now();
    char text[128];
    for (long i = 0; i < lines; ++i) {
        switch (i % 3) {
            case 0:
                std::snprintf(text, sizeof text, "%lf",
                              100.0 + static_cast<double>(i % 9000) / 7.0);
                break;
            case 1:
                std::snprintf(text, sizeof text,
                              "$USBL1,%06ld.00,4512.%04ld,N,00330.5000,W,1.0,2.0,3.0,4.0,5.0,"
                              "150.2\r\n",
                              i % 240000, i % 10000);
                break;
            default:
                std::snprintf(text, sizeof text, "NAV MODE %ld: ALIGN COMPLETE\n", i % 100);
                break;
        }
        lists[i % 3]->InsertTop(text);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double after = ResidentMiB();

    std::printf("%ld lines into the three lists, %s\n", lines,
                bCapped ? "each keeping its newest lines" : "nothing dropped");
    std::printf("  rows kept: %d, %d, %d\n", lists[0]->GetItemCount(), lists[1]->GetItemCount(),
                lists[2]->GetItemCount());
    std::printf("  resident set: %.1f MiB before, %.1f MiB after: %+.1f MiB (%.0f bytes a line)\n",
                before, after, after - before,
                (after - before) * 1024.0 * 1024.0 / static_cast<double>(lines));
    std::printf("  %.1f us an insertion on average\n", seconds * 1e6 / static_cast<double>(lines));
    return 0;
}
