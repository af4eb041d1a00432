#include "console/tarvelapp.h"

#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "comm/diagout.h"
#include "comm/serialport.h"
#include "console/screenshotpath.h"
#include "console/tarveldlg.h"
#include "platform/application.h"
#include "platform/displaycheck.h"
#include "platform/qtreactor.h"
#include "platform/runtimedir.h"
#include "suite/consolecore.h"
#include "suite/pollreactor.h"

namespace {

// What the console does once its window is up, posted onto the event loop.
struct StartupActions {
    CtarvelDlg* pDlg;
    LinkSet openLinks;
    std::string screenshotPath;
    bool bTrack;                   // --track: the Track window opens and is written too
    std::string failedScreenshot;  // the first picture that could not be written
};

constexpr int kScreenshotWritten = 100;
constexpr int kScreenshotFailed = 101;

void PressLinks(void* arg) {
    auto* pActions = static_cast<StartupActions*>(arg);
    pActions->pDlg->PressLinkButtons(pActions->openLinks);
}

void OpenTrack(void* arg) {
    static_cast<StartupActions*>(arg)->pDlg->OnBnClickedTrack();
}

void TakeScreenshot(void* arg) {
    auto* pActions = static_cast<StartupActions*>(arg);
    if (!pActions->pDlg->SaveScreenshot(pActions->screenshotPath))
        pActions->failedScreenshot = pActions->screenshotPath;
    const std::string trackPath = TrackScreenshotPath(pActions->screenshotPath);
    if (pActions->bTrack && !pActions->pDlg->SaveTrackScreenshot(trackPath) &&
        pActions->failedScreenshot.empty())
        pActions->failedScreenshot = trackPath;
    pActions->pDlg->EndDialog(pActions->failedScreenshot.empty() ? kScreenshotWritten
                                                                 : kScreenshotFailed);
}

// The one line for a window that cannot be shown, naming the way to run without one.
void SayNoWindow(const std::string& why) {
    std::fprintf(stderr,
                 "tarvel: cannot show the window: %s; run with --headless to run without one\n",
                 why.c_str());
}

// The window library could not start its platform after all (a display that is named but
// cannot be opened): said as above, instead of the library's abort.
[[noreturn]] void EndWithoutWindow(const std::string& why) {
    SayNoWindow(why);
    ExitConsole(kNoDisplayExit);
}

// SIGINT, SIGTERM and SIGHUP end the console as OK does.
void Terminate(void* arg) {
    static_cast<CtarvelDlg*>(arg)->OnBnClickedOk();
}

}  // namespace

int CtarvelApp::Run(int argc, char** argv) {
    // A reader of standard output or error that goes away (a pipe into a program that
    // ended) must not end the console: writes to it fail with EPIPE instead.
    std::signal(SIGPIPE, SIG_IGN);
    // The diagnostic lines must reach a piped reader as they are printed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    ConsoleSettings settings;
    std::string message;
    const std::vector<std::string> args(argv, argv + argc);
    switch (LoadSettings(args, std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), settings,
                         message)) {
        case ESettingsOutcome::Help:
            std::fputs(SettingsHelp().c_str(), stdout);
            return 0;
        case ESettingsOutcome::Error:
            std::fprintf(stderr, "tarvel: %s\n", message.c_str());
            return kSettingsErrorExit;
        case ESettingsOutcome::Run:
            break;
    }
    if (!settings.serialDir.empty())
        CSerialPort::SetDeviceDirectory(settings.serialDir);
    // A run without a window and without a picture to take needs no window library: a
    // plain poll loop serves the links.
    const bool bWindowLibrary =
        !settings.bHeadless || !settings.screenshotPath.empty() || settings.bTrack;
    const int code = bWindowLibrary ? InitInstance(argc, argv, settings) : RunHeadless(settings);
    DiagFlush(kDiagExitFlushMs);
    return code;
}

int CtarvelApp::RunHeadless(const ConsoleSettings& settings) {
    CPollReactor reactor;
    CConsoleCore core(settings, reactor);
    core.SetLatLonValid(settings.bCheckLatLonValid);
    core.SetGpsAid(settings.bCheckGpsAid);
    // SIGINT, SIGTERM and SIGHUP end the console as OK does: the status file's last write,
    // the raw log completed, exit code 1.
    reactor.OnTerminationSignal([&core] {
        core.End();
        ExitConsole(kOkExitCode);
    });
    core.Start();
    core.OpenChartOutput();
    core.OpenLinks(settings.openLinks);
    return reactor.Run();
}

int CtarvelApp::InitInstance(int& argc, char** argv, const ConsoleSettings& settings) {
    const bool bScreenshot = !settings.screenshotPath.empty();
    const bool bWindowShown = !settings.bHeadless && !bScreenshot;
    if (bWindowShown) {
        const std::string why = MissingDisplay(
            std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
        if (!why.empty()) {
            SayNoWindow(why);
            return kNoDisplayExit;
        }
    }
    // Without a session's runtime folder the window library would warn on every start.
    const std::string runtimeProblem = ProvideRuntimeDir(PrivateRuntimeDirPath(geteuid()));
    if (!runtimeProblem.empty())
        DiagErr("tarvel: %s\n", runtimeProblem.c_str());
    CApplication app(argc, argv, !bWindowShown, bWindowShown ? EndWithoutWindow : nullptr);
    // The window library adopts the operator's locale; every number the console prints,
    // shows or sends is written with a decimal point.
    std::setlocale(LC_NUMERIC, "C");

    CQtReactor reactor;
    CConsoleCore core(settings, reactor);
    CtarvelDlg dlg(settings, core);
    core.Start();
    core.OpenChartOutput();
    StartupActions actions{&dlg, settings.openLinks, settings.screenshotPath, settings.bTrack, {}};
    CApplication::OnTerminationSignal(Terminate, &dlg);
    if (actions.openLinks != 0)
        CApplication::Post(PressLinks, &actions);
    if (actions.bTrack)
        CApplication::Post(OpenTrack, &actions);
    if (bScreenshot)
        CApplication::PostAfter(settings.screenshotAfterMs, TakeScreenshot, &actions);

    const int result = dlg.DoModal();
    if (result == kScreenshotFailed) {
        std::fprintf(stderr, "tarvel: cannot write the screenshot '%s'\n",
                     actions.failedScreenshot.c_str());
        return kScreenshotFailedExit;
    }
    return 0;
}
