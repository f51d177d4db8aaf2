// The drawing behind RasteriseMetafile, in a module of its own so that a program that only
// converts bitmaps never loads Qt: the window's painter on a Qt image, with a display-less
// application made for it when the process has none.

#include <cstring>
#include <string>

#include <QGuiApplication>
#include <QImage>

#include "platform/controls/MetafilePainter.h"
#include "platform/graphics/metafile/RasterModule.h"

namespace {

// The offscreen platform needs no display. The application lives as long as the process: Qt
// must not be torn down while static objects may still use it.
void EnsureApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 3;
    static char name[] = "oledcoe", option[] = "-platform", platform[] = "offscreen";
    static char* argv[] = {name, option, platform, nullptr};
    new QGuiApplication(argc, argv);
}

TArgbImage StraightArgb(const QImage& drawn) {
    const QImage image = drawn.convertToFormat(QImage::Format_ARGB32);
    TArgbImage out;
    out.width = image.width();
    out.height = image.height();
    out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    for (int y = 0; y < out.height; ++y) {
        std::memcpy(out.pixels.data() + static_cast<std::size_t>(y) * out.width,
                    image.constScanLine(y), static_cast<std::size_t>(out.width) * 4);
    }
    return out;
}

}  // namespace

extern "C" bool OledRasteriseDisplayList(const TMetaDisplayList* list, TArgbImage* out) {
    try {
        EnsureApplication();
        const QSize size(list->width, list->height);
        *out = StraightArgb(MetafileImage(*list, size, QGuiApplication::font()));
        return out->width == list->width && out->height == list->height;
    } catch (...) {
        return false;  // no exception crosses the module's edge
    }
}
