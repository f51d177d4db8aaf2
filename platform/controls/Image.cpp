#include "platform/controls/Image.h"

#include <algorithm>

#include <QPainter>

#include "core/Exception.h"
#include "platform/controls/MetafilePainter.h"

TImage::TImage(QWidget* owner) : QWidget(owner) {
    setFocusPolicy(Qt::NoFocus);
    picture_.SetOnChange([this] { update(); });
}

TCanvas& TImage::Canvas() {
    if (picture_.Empty())
        picture_.SetGraphic(std::make_unique<TBitmap>(width(), height(), clWhite));
    TBitmap* bitmap = picture_.Bitmap();
    if (!bitmap) throw EInvalidOperation(std::string(kCanvasNeedsBitmapMessage));
    return bitmap->Canvas();
}

void TImage::LoadPictureFromFile(const std::string& path) {
    picture_.LoadFromFile(path);
    pictureFileName_ = path;
}

void TImage::paintEvent(QPaintEvent*) {
    const TGraphic* graphic = picture_.Graphic();
    if (!graphic) return;
    QPainter painter(this);
    painter.setClipRect(rect());
    if (const auto* bitmap = dynamic_cast<const TBitmap*>(graphic)) {
        painter.drawImage(0, 0, ImageOf(*bitmap, size()));
    } else if (const auto* icon = dynamic_cast<const TIcon*>(graphic)) {
        painter.drawImage(0, 0, ImageOf(icon->Image()));
    } else if (const auto* metafile = dynamic_cast<const TMetafile*>(graphic)) {
        DrawDisplayList(painter, metafile->DisplayList(), font());
    }
}

namespace {

QRgb RgbOf(TColor colour) { return qRgb(RedOf(colour), GreenOf(colour), BlueOf(colour)); }

}  // namespace

QImage ImageOf(const TBitmap& bitmap, QSize limit) {
    const int width = std::min(bitmap.Width(), limit.width());
    const int height = std::min(bitmap.Height(), limit.height());
    QImage image(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) line[x] = RgbOf(bitmap.Pixel(x, y));
    }
    return image;
}

QImage ImageOf(const TArgbImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() < static_cast<std::size_t>(image.width) * image.height)
        return {};
    QImage result(image.width, image.height, QImage::Format_ARGB32);
    for (int y = 0; y < image.height; ++y) {
        std::copy_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width,
                    image.width, reinterpret_cast<QRgb*>(result.scanLine(y)));
    }
    return result;
}
