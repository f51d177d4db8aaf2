#include "platform/graphics/Graphics.h"

#include <algorithm>

#include "platform/graphics/DibReader.h"

TColor TCanvas::GetPixel(int x, int y) const { return bitmap_.Pixel(x, y); }

void TCanvas::SetPixel(int x, int y, TColor colour) {
    if (x < 0 || y < 0 || x >= bitmap_.width_ || y >= bitmap_.height_) return;
    bitmap_.pixels_[static_cast<std::size_t>(y) * bitmap_.width_ + x] = colour;
    bitmap_.Changed();
}

TBitmap::TBitmap(int width, int height, TColor fill)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * height_, fill),
      canvas_(*this) {}

void TBitmap::LoadFromBytes(std::span<const std::uint8_t> bytes, const TLoadOptions& options) {
    TDibPixels decoded = DecodeBitmapFile(bytes, options);
    Assign(decoded.width, decoded.height, std::move(decoded.colours));
}

void TBitmap::Assign(int width, int height, std::vector<TColor> pixels) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_ = std::move(pixels);
    pixels_.resize(static_cast<std::size_t>(width_) * height_, clWhite);
    Changed();
}
