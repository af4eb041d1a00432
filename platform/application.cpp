#include "platform/application.h"

#include <QApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>

#include "platform/terminationpipe.h"

namespace {

CApplication* s_pApplication = nullptr;

}  // namespace

CApplication::CApplication(int& argc, char** argv, bool bHeadless) : m_bHeadless(bHeadless) {
    if (bHeadless) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    m_pApp = std::make_unique<QApplication>(argc, argv);
    // Dialogs run their own loops; hiding the last one must not stop a loop further out.
    QApplication::setQuitOnLastWindowClosed(false);
    s_pApplication = this;
}

CApplication::~CApplication() {
    s_pApplication = nullptr;
}

void CApplication::Post(void (*fn)(void*), void* arg) {
    if (QCoreApplication::instance() == nullptr) {
        return;
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [fn, arg] { fn(arg); }, Qt::QueuedConnection);
}

void CApplication::PostAfter(int ms, void (*fn)(void*), void* arg) {
    if (QCoreApplication::instance() == nullptr) {
        return;
    }
    QTimer::singleShot(ms, QCoreApplication::instance(), [fn, arg] { fn(arg); });
}

bool CApplication::IsHeadless() {
    return s_pApplication != nullptr && s_pApplication->m_bHeadless;
}

void CApplication::ProcessEvents(int ms) {
    if (QCoreApplication::instance() == nullptr) {
        return;
    }
    if (ms <= 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void CApplication::OnTerminationSignal(void (*fn)(void*), void* arg) {
    if (s_pApplication == nullptr) {
        return;
    }
    s_pApplication->m_pTermination.reset();
    s_pApplication->m_pTermination = std::make_unique<CTerminationPipe>(fn, arg);
}
