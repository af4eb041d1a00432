// CtarvelApp: the console application. Reads the settings, runs the main dialog and
// ends when it ends.
#pragma once

#include "console/consoleexit.h"
#include "console/settings.h"

class CtarvelApp {
public:
    // Runs the console for this command line and returns the process's exit code:
    // 0 after Cancel, --help or a written screenshot; 2 for a refused option or
    // setting, or a window that cannot be shown (no display; --headless runs without);
    // 3 when the screenshot cannot be written. OK, SIGINT, SIGTERM and SIGHUP
    // end the process with 1 without returning. SIGPIPE is ignored from the start.
    int Run(int argc, char** argv);

private:
    // The console with its window (or an offscreen one, for a picture or the Track window).
    int InitInstance(int& argc, char** argv, const ConsoleSettings& settings);
    // The console without a window: the core on a plain poll loop.
    int RunHeadless(const ConsoleSettings& settings);
};
