#include "platform/controls/Image.h"

#include <algorithm>
#include <cmath>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

#include "core/Exception.h"
#include "platform/controls/DisplayText.h"
#include "platform/controls/MetafilePainter.h"
#include "platform/graphics/metafile/MetafilePaintCost.h"

namespace {

// Without a role of its own a plain widget is a filler to screen readers.
QAccessibleInterface* AccessibleImage(const QString&, QObject* object) {
    auto* image = dynamic_cast<TImage*>(object);
    return image ? new QAccessibleWidget(image, QAccessible::Graphic) : nullptr;
}

// How much smaller than a logical pixel a picture pixel is drawn so that it covers whole screen
// pixels: at 1.5 one screen pixel each, at 2 two by two, at 2.5 two by two again.
qreal PicturePixelScale(qreal devicePixelRatio) {
    const qreal screenPixels = std::max(1.0, std::floor(devicePixelRatio + 1e-6));
    return screenPixels / devicePixelRatio;
}

}  // namespace

TImage::TImage(QWidget* owner) : QWidget(owner) {
    static const bool accessible = (QAccessible::installFactory(&AccessibleImage), true);
    (void)accessible;
    setFocusPolicy(Qt::NoFocus);
    picture_.SetOnChange([this] {
        shownMetafile_ = QImage();
        update();
    });
}

TCanvas& TImage::Canvas() {
    if (picture_.Empty())
        picture_.SetGraphic(std::make_unique<TBitmap>(width(), height(), clWhite));
    TBitmap* bitmap = picture_.Bitmap();
    if (!bitmap) ThrowInvalidOperation(TMessage::CanvasNeedsBitmap);
    return bitmap->Canvas();
}

void TImage::LoadPictureFromFile(const std::string& path) {
    // The control shows only its own area of a bitmap, so it keeps no more of it.
    picture_.LoadFromFile(path, TLoadOptions{width(), height()});
    pictureFileName_ = path;
    SetAccessibleDescription(DisplayText(path));
}

void TImage::SetAccessibleName(const std::string& name) {
    setAccessibleName(QString::fromStdString(name));
}

void TImage::SetAccessibleDescription(const std::string& description) {
    setAccessibleDescription(QString::fromStdString(description));
}

void TImage::paintEvent(QPaintEvent*) {
    const TGraphic* graphic = picture_.Graphic();
    if (!graphic) return;
    QPainter painter(this);
    const qreal scale = PicturePixelScale(devicePixelRatioF());
    painter.scale(scale, scale);
    painter.setClipRect(rect());  // in picture pixels
    if (const auto* bitmap = dynamic_cast<const TBitmap*>(graphic)) {
        painter.drawImage(0, 0, ImageOf(*bitmap, size()));
    } else if (const auto* icon = dynamic_cast<const TIcon*>(graphic)) {
        painter.drawImage(0, 0, ImageOf(icon->Image()));
    } else if (const auto* metafile = dynamic_cast<const TMetafile*>(graphic)) {
        // Painted once per load, and within a budget: a metafile can hold far more work than
        // its 128 x 32 shows, the window must not wait for it.
        if (shownMetafile_.isNull() ||
            shownMetafile_.size() !=
                size().boundedTo(QSize(metafile->Width(), metafile->Height()))) {
            shownMetafile_ =
                MetafileImage(metafile->DisplayList(), size(), font(), kWindowPaintBudget);
        }
        painter.drawImage(0, 0, shownMetafile_);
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

QImage ImageOf(const TArgbImage& image) { return ArgbImageToQImage(image); }
