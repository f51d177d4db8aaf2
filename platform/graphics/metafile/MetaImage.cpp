#include <cstdlib>
#include <optional>

#include "core/Exception.h"
#include "platform/graphics/ByteCursor.h"
#include "platform/graphics/DibReader.h"
#include "platform/graphics/metafile/MetaCanvas.h"

namespace metafile {

namespace {

constexpr std::uint32_t kCoreHeaderSize = 12;

struct TDibSize {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    bool bottomUp = true;
};

// The size the DIB's header claims, read before decoding so that the image budget is charged
// before anything is allocated. Nothing for a header too short to claim a size: no decoder reads
// such a DIB, so that blit is not drawn, like any other DIB that does not decode.
std::optional<TDibSize> PeekDibSize(std::span<const std::uint8_t> dib) {
    if (dib.size() < kCoreHeaderSize) return std::nullopt;
    TByteCursor in(dib, FailBadMetafile);  // the size checked above holds every read below
    const std::uint32_t headerSize = in.U32();
    if (headerSize == kCoreHeaderSize) {
        const std::uint16_t width = in.U16();
        const std::uint16_t height = in.U16();
        return TDibSize{width, height, true};
    }
    if (headerSize < 16) return std::nullopt;
    const std::int64_t width = in.I32();
    const std::int64_t height = in.I32();
    return TDibSize{static_cast<std::uint64_t>(std::llabs(width)),
                    static_cast<std::uint64_t>(std::llabs(height)), height > 0};
}

TArgbImage Crop(const TArgbImage& image, std::int64_t x, std::int64_t y, std::int64_t width,
                std::int64_t height) {
    TArgbImage out;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.pixels.reserve(static_cast<std::size_t>(width * height));
    for (std::int64_t row = y; row < y + height; ++row) {
        const auto begin =
            image.pixels.begin() + static_cast<std::ptrdiff_t>(row * image.width + x);
        out.pixels.insert(out.pixels.end(), begin, begin + static_cast<std::ptrdiff_t>(width));
    }
    return out;
}

}  // namespace

std::optional<TArgbImage> DecodeEmbeddedDib(TMetaCanvas& canvas, std::span<const std::uint8_t> dib,
                                            std::optional<std::span<const std::uint8_t>> bits,
                                            std::int64_t srcX, std::int64_t srcY,
                                            std::int64_t srcWidth, std::int64_t srcHeight) {
    const std::optional<TDibSize> size = PeekDibSize(dib);
    if (!size) return std::nullopt;
    canvas.ChargeImagePixels(size->width * size->height);
    TArgbImage image;
    try {
        image = ToArgb(bits ? DecodeDib(dib, *bits) : DecodeDib(dib));
    } catch (const Exception&) {
        // A device refuses the one blit and plays on (JPEG or PNG images meant for a printer,
        // a palette shorter than the header implies); so do we.
        return std::nullopt;
    }
    const std::int64_t w = image.width, h = image.height;
    const bool inside = srcX >= 0 && srcY >= 0 && srcWidth > 0 && srcHeight > 0 &&
                        srcX + srcWidth <= w && srcY + srcHeight <= h;
    // A source rectangle reaching outside the DIB is drawn as the whole DIB.
    if (!inside || (srcWidth == w && srcHeight == h)) return image;
    const std::int64_t top = size->bottomUp ? h - srcY - srcHeight : srcY;
    return Crop(image, srcX, top, srcWidth, srcHeight);
}

}  // namespace metafile
