// The event loop over the window toolkit meets the contract every loop of the core
// meets (tests/suite/reactorcontract.h), under the offscreen application.
#include "platform/qtreactor.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "platform/application.h"
#include "tests/suite/reactorcontract.h"

namespace {

class CQtHarness {
public:
    IReactor& Reactor() { return m_reactor; }
    void ServeReady() { QCoreApplication::processEvents(QEventLoop::AllEvents); }
    void RunFor(int ms) { CApplication::ProcessEvents(ms); }

private:
    CQtReactor m_reactor;
};

INSTANTIATE_TYPED_TEST_SUITE_P(QtReactor, ReactorContract, CQtHarness);

}  // namespace
