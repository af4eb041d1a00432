#include "platform/trackimage.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QString>
#include <QtGlobal>
#include <clocale>
#include <memory>
#include <string>

#include "platform/trackpaint.h"

namespace {

constexpr int kMaxSide = 10000;

// The C library's numeric locale as it was when made, put back when it goes: a GUI
// application adopts the user's locale on construction, and the caller's numbers
// (a CSV or a label) must keep their decimal point.
class CNumericLocaleKeeper {
public:
    CNumericLocaleKeeper() {
        const char* current = std::setlocale(LC_NUMERIC, nullptr);
        m_name = current != nullptr ? current : "C";
    }
    ~CNumericLocaleKeeper() { std::setlocale(LC_NUMERIC, m_name.c_str()); }
    CNumericLocaleKeeper(const CNumericLocaleKeeper&) = delete;
    CNumericLocaleKeeper& operator=(const CNumericLocaleKeeper&) = delete;

private:
    std::string m_name;
};

// While it lives, the window library's note that XDG_RUNTIME_DIR is not set (a session
// without one, as under cron) is not printed: the offscreen platform writes nothing
// there. Every other message goes where it went before.
class CRuntimeDirNoteFilter {
public:
    CRuntimeDirNoteFilter() { s_previous = qInstallMessageHandler(&Filter); }
    ~CRuntimeDirNoteFilter() { qInstallMessageHandler(s_previous); }
    CRuntimeDirNoteFilter(const CRuntimeDirNoteFilter&) = delete;
    CRuntimeDirNoteFilter& operator=(const CRuntimeDirNoteFilter&) = delete;

private:
    static void Filter(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type == QtWarningMsg &&
            text.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR")))
            return;
        if (s_previous != nullptr)
            s_previous(type, context, text);
        else
            qt_message_output(type, context, text);
    }
    static inline QtMessageHandler s_previous = nullptr;
};

}  // namespace

bool RenderTrackPlotsPng(const TrackPlan& plan, const DepthPlot& depth, int width, int height,
                         std::string& png, std::string& error) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        error = "picture size " + std::to_string(width) + " x " + std::to_string(height) +
                " is outside 1 to " + std::to_string(kMaxSide) + " pixels a side";
        return false;
    }
    const CNumericLocaleKeeper locale;
    const CRuntimeDirNoteFilter filter;
    // Fonts need a GUI application; the offscreen platform needs no display.
    static int s_argc = 3;
    static char s_name[] = "tarvel";
    static char s_option[] = "-platform";
    static char s_platform[] = "offscreen";
    static char* s_argv[] = {s_name, s_option, s_platform, nullptr};
    std::unique_ptr<QGuiApplication> pOwnApp;
    if (QGuiApplication::instance() == nullptr)
        pOwnApp = std::make_unique<QGuiApplication>(s_argc, s_argv);

    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) {
        error = "no memory for a picture of " + std::to_string(width) + " x " +
                std::to_string(height) + " pixels";
        return false;
    }
    {
        QPainter painter(&image);
        painter.fillRect(image.rect(), QGuiApplication::palette().window());
        PaintTrackPlots(painter, image.rect(), plan, depth);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        error = "the picture could not be encoded as PNG";
        return false;
    }
    png.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
    return true;
}
