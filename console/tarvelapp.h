// CtarvelApp: the console application. Reads the settings, runs the main dialog and
// ends when it ends.
#pragma once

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
    int InitInstance(int& argc, char** argv, const ConsoleSettings& settings);
};

// Exit code when the window cannot be shown: no display, or one the window library
// cannot open. The same as for a refused option: the command line asked for what cannot be.
constexpr int kNoDisplayExit = 2;

// Exit code when --screenshot cannot write its file.
constexpr int kScreenshotFailedExit = 3;
