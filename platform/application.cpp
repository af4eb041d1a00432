#include "platform/application.h"

#include <QApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QPalette>
#include <QStyleFactory>
#include <QTimer>
#include <QToolTip>
#include <QWidget>
#include <vector>

#include "platform/terminationpipe.h"

namespace {

CApplication* s_pApplication = nullptr;

// The window library's messages while its QApplication is being made. Those about its
// platform ("qt.qpa.*") are held: a failed start turns them into the one line of
// onNoWindow, a good one passes them on as they came. Main thread only, during the
// constructor.
struct HeldMessage {
    QtMsgType type;
    std::string category;
    QString text;
};
struct StartWatch {
    QtMessageHandler previous = nullptr;
    CApplication::NoWindowFn onNoWindow = nullptr;
    std::vector<HeldMessage> held;
};
StartWatch* s_pStartWatch = nullptr;

void PassOn(QtMsgType type, const char* category, const QString& text) {
    const QMessageLogContext context(nullptr, 0, nullptr, category);
    s_pStartWatch->previous(type, context, text);
}

void WatchStart(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    const std::string category = context.category != nullptr ? context.category : "";
    if (type == QtFatalMsg) {
        const QString why = s_pStartWatch->held.empty() ? text : s_pStartWatch->held[0].text;
        s_pStartWatch->onNoWindow(why.section('\n', 0, 0).trimmed().toStdString());
    }
    if (category.rfind("qt.qpa", 0) == 0) {
        s_pStartWatch->held.push_back({type, category, text});
        return;
    }
    PassOn(type, category.c_str(), text);
}

}  // namespace

CApplication::CApplication(int& argc, char** argv, bool bHeadless, NoWindowFn onNoWindow)
    : m_bHeadless(bHeadless) {
    // Headless runs draw offscreen; options given to that platform (a screen's size, for
    // screenshots) are kept.
    if (bHeadless && !qgetenv("QT_QPA_PLATFORM").startsWith("offscreen")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (onNoWindow != nullptr) {
        StartWatch watch;
        watch.onNoWindow = onNoWindow;
        s_pStartWatch = &watch;
        watch.previous = qInstallMessageHandler(WatchStart);
        m_pApp = std::make_unique<QApplication>(argc, argv);
        qInstallMessageHandler(watch.previous);
        for (const HeldMessage& message : watch.held)
            PassOn(message.type, message.category.c_str(), message.text);
        s_pStartWatch = nullptr;
    } else {
        m_pApp = std::make_unique<QApplication>(argc, argv);
    }
    // Dialogs run their own loops; hiding the last one must not stop a loop further out.
    QApplication::setQuitOnLastWindowClosed(false);
    // A style that draws with the application's palette, whatever the desktop's theme, so
    // that the console's day and night colours are the ones on screen.
    QApplication::setStyle(QStyleFactory::create("Fusion"));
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

void CApplication::SetColours(const WindowColours& c) {
    if (s_pApplication == nullptr)
        return;
    const auto colour = [](RgbColour rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb)); };
    QPalette palette;
    const struct {
        QPalette::ColorRole role;
        RgbColour rgb;
    } roles[] = {
        {QPalette::Window, c.window},
        {QPalette::WindowText, c.windowText},
        {QPalette::Base, c.base},
        {QPalette::AlternateBase, c.base},
        {QPalette::Text, c.text},
        {QPalette::PlaceholderText, c.disabledFieldText},
        {QPalette::Button, c.button},
        {QPalette::ButtonText, c.buttonText},
        {QPalette::BrightText, c.text},
        {QPalette::Highlight, c.highlight},
        {QPalette::HighlightedText, c.highlightedText},
        {QPalette::ToolTipBase, c.toolTipBase},
        {QPalette::ToolTipText, c.toolTipText},
        {QPalette::Link, c.text},
    };
    for (const auto& r : roles) palette.setColor(r.role, colour(r.rgb));
    // The 3D edges from the button's colour, as the style expects them.
    const QColor button = colour(c.button);
    palette.setColor(QPalette::Light, button.lighter(150));
    palette.setColor(QPalette::Midlight, button.lighter(125));
    palette.setColor(QPalette::Mid, button.darker(150));
    palette.setColor(QPalette::Dark, button.darker(200));
    palette.setColor(QPalette::Shadow, button.darker(300));
    // Greyed text stays legible: a value that stopped changing must still be read.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, colour(c.disabledText));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, colour(c.disabledText));
    palette.setColor(QPalette::Disabled, QPalette::Text, colour(c.disabledFieldText));
    palette.setColor(QPalette::Disabled, QPalette::Base, colour(c.base));
    palette.setColor(QPalette::Disabled, QPalette::Window, colour(c.window));
    palette.setColor(QPalette::Disabled, QPalette::Button, colour(c.button));
    QApplication::setPalette(palette);
    QToolTip::setPalette(palette);
    // Windows not yet shown (a headless console's, always) are not told of the change:
    // each window takes the palette itself, and hands it on to what it holds.
    for (QWidget* pWindow : QApplication::topLevelWidgets()) pWindow->setPalette(palette);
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
