// How the console ends its process, and with which codes.
#pragma once

// OK, SIGINT, SIGTERM and SIGHUP end the console with this code.
constexpr int kOkExitCode = 1;
// Exit code when the window cannot be shown: no display, or one the window library
// cannot open. The same as for a refused option: the command line asked for what cannot be.
constexpr int kNoDisplayExit = 2;
// Exit code when --screenshot cannot write its file.
constexpr int kScreenshotFailedExit = 3;

// Ends at once: nothing is closed or released on the way, but what the console printed
// (the queued diagnostic lines, bounded, and what the C library holds) is written first,
// so that a piped reader sees every line.
[[noreturn]] void ExitConsole(int code);
