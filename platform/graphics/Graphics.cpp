#include "platform/graphics/Graphics.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "platform/graphics/ByteSource.h"
#include "platform/graphics/DibReader.h"
#include "platform/graphics/PictureLimits.h"
#include "platform/process/Process.h"

namespace {

// Formats read whole take files up to this size; memory for a larger one may not be there (a
// sparse file can claim any size), so it is refused as memory that can't be had.
constexpr std::uint64_t kLargestWholeRead = kPictureFileLimit;

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Smaller blocks come from the heap, which reuses freed memory without new page faults; from
// this size on the C library maps every block afresh, so huge pages are what saves the faults.
constexpr std::size_t kHugePageBlock = std::size_t{32} << 20;

}  // namespace

void* AllocatePixelMemory(std::size_t bytes) {
    if (bytes < kHugePageBlock) {
        if (void* block = std::malloc(std::max<std::size_t>(bytes, 1))) return block;
        throw std::bad_alloc();
    }
    void* block = AllocateLargeBlock(bytes, kHugePage);
    if (!block) throw std::bad_alloc();
    return block;
}

void FreePixelMemory(void* block, std::size_t bytes) noexcept {
    if (bytes < kHugePageBlock) return std::free(block);
    FreeLargeBlock(block);
}

void TGraphic::LoadFromSource(TByteSource& source, const TLoadOptions& options) {
    if (source.Size() > kLargestWholeRead) throw std::bad_alloc();
    LoadFromBytes(source.View(0, static_cast<std::size_t>(source.Size())), options);
}

TColor TCanvas::GetPixel(int x, int y) const { return bitmap_.Pixel(x, y); }

void TCanvas::SetPixel(int x, int y, TColor colour) {
    if (x < 0 || y < 0 || x >= bitmap_.width_ || y >= bitmap_.height_) return;
    bitmap_.pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap_.width_) +
                    static_cast<std::size_t>(x)] = colour;
    bitmap_.Changed();
}

TBitmap::TBitmap(int width, int height, TColor fill)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill),
      canvas_(*this) {}

void TBitmap::LoadFromBytes(std::span<const std::uint8_t> bytes, const TLoadOptions& options) {
    TDibPixels decoded = DecodeBitmapFile(bytes, options);
    Assign(decoded.width, decoded.height, std::move(decoded.colours));
}

void TBitmap::LoadFromSource(TByteSource& source, const TLoadOptions& options) {
    TDibPixels decoded = DecodeBitmapFile(source, options);
    Assign(decoded.width, decoded.height, std::move(decoded.colours));
}

void TBitmap::Assign(int width, int height, TColourBuffer pixels) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_ = std::move(pixels);
    pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), clWhite);
    Changed();
}
