#include "platform/trackimage.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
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

}  // namespace

bool RenderTrackPlotsPng(const TrackPlan& plan, const DepthPlot& depth, int width, int height,
                         std::string& png, std::string& error) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        error = "picture size " + std::to_string(width) + " x " + std::to_string(height) +
                " is outside 1 to " + std::to_string(kMaxSide) + " pixels a side";
        return false;
    }
    const CNumericLocaleKeeper locale;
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
