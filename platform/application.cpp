#include "platform/application.h"

#include <QApplication>
#include <QMetaObject>

#include "platform/terminationpipe.h"

namespace {

CApplication* s_pApplication = nullptr;

}  // namespace

CApplication::CApplication(int& argc, char** argv, bool bHeadless) {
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

void CApplication::OnTerminationSignal(void (*fn)(void*), void* arg) {
    if (s_pApplication == nullptr) {
        return;
    }
    s_pApplication->m_pTermination.reset();
    s_pApplication->m_pTermination = std::make_unique<CTerminationPipe>(fn, arg);
}
