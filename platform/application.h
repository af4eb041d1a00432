// CApplication: the process's window-library application. One exists while the
// console runs; it must be constructed before any dialog.
#pragma once

#include <memory>
#include <string>

#include "platform/windowcolours.h"

class QApplication;
class CTerminationPipe;

class CApplication {
public:
    // Called, instead of the window library's abort, when the library cannot start its
    // platform (no display it can open, a platform that does not exist); `why` is the
    // library's first complaint about it. Must not return.
    using NoWindowFn = void (*)(const std::string& why);

    // bHeadless: run without a display (the window library's offscreen platform).
    // onNoWindow: see NoWindowFn; null leaves the library's abort. While the library
    // starts, its complaints about the platform are held back, and are said only when it
    // starts after all.
    CApplication(int& argc, char** argv, bool bHeadless, NoWindowFn onNoWindow = nullptr);
    ~CApplication();
    CApplication(const CApplication&) = delete;
    CApplication& operator=(const CApplication&) = delete;

    // Calls fn on the window thread as soon as the event loop runs.
    static void Post(void (*fn)(void*), void* arg);
    // Calls fn on the window thread once the event loop has run for `ms` milliseconds;
    // 0 is the same as Post.
    static void PostAfter(int ms, void (*fn)(void*), void* arg);
    // True when the application runs without a display: dialogs then run their loops
    // without showing (and so without ever painting) their windows.
    static bool IsHeadless();
    // Draws every window, its tool tips and questions included, in `colours` from now on.
    // Does nothing while no CApplication exists.
    static void SetColours(const WindowColours& colours);
    // Runs the event loop for about `ms` milliseconds (readiness watchers, timers, posted
    // calls), for code that drives the console without entering a dialog's loop. With 0,
    // handles what is due now (every watch that is ready is served once) without waiting.
    static void ProcessEvents(int ms);
    // Calls fn on the window thread (never inside the signal handler) when the process
    // receives SIGINT, SIGTERM or SIGHUP; signals that arrive together may give one call. A later
    // call replaces the earlier fn. Does nothing while no CApplication exists.
    static void OnTerminationSignal(void (*fn)(void*), void* arg);

private:
    bool m_bHeadless;
    std::unique_ptr<QApplication> m_pApp;
    // Declared after m_pApp: its notifier must go before the QApplication does.
    std::unique_ptr<CTerminationPipe> m_pTermination;
};
