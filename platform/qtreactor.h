// CQtReactor: the console's event loop (IReactor) over the window toolkit's, for the
// console with a window. A watch is a CReadinessWatcher (a socket notifier); the ticks
// are a CTickTimer. The loop that serves them is the toolkit's: a dialog's, or
// CApplication::ProcessEvents.
//
// Watches are level-triggered; a callback may destroy any watch, its own included, and
// add watches. The sink's calls may stop, restart or recheck the ticks. Window thread
// only.
#pragma once

#include <functional>
#include <memory>

#include "suite/reactor.h"

class CTickTimer;

class CQtReactor : public IReactor {
public:
    CQtReactor();
    ~CQtReactor() override;
    CQtReactor(const CQtReactor&) = delete;
    CQtReactor& operator=(const CQtReactor&) = delete;

    [[nodiscard]] std::unique_ptr<IWatch> Watch(int fd, EReadiness readiness,
                                                std::function<void()> onReady) override;
    void StartTicks(int periodMs, ITickSink& sink) override;
    void StopTicks() override;
    void RecheckTicks() override;

private:
    std::unique_ptr<CTickTimer> m_pTicks;
};
