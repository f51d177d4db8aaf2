#include "platform/graphics/metafile/EmbeddedDib.h"

#include <cstdlib>

#include "core/Exception.h"
#include "platform/graphics/ByteCursor.h"
#include "platform/graphics/DibReader.h"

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
    // The size checked above holds every read below.
    TByteCursor in(
        dib, [] { ThrowInvalidGraphic(TMessage::BadMetafile, N_("bitmap header cut short")); });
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

void TImageBudget::Charge(std::uint64_t pixels) {
    if (pixels > left_)
        ThrowInvalidGraphic(TMessage::BadMetafile, N_("images larger than the budget"));
    left_ -= pixels;
}

std::optional<TArgbImage> DecodeEmbeddedDib(TImageBudget& budget, std::span<const std::uint8_t> dib,
                                            std::optional<std::span<const std::uint8_t>> bits,
                                            const TSourceRect& source) {
    const std::optional<TDibSize> size = PeekDibSize(dib);
    if (!size) return std::nullopt;
    budget.Charge(size->width * size->height);
    TArgbImage image;
    try {
        image = ToArgb(bits ? DecodeDib(dib, *bits) : DecodeDib(dib));
    } catch (const Exception&) {
        // A device refuses the one blit and plays on (JPEG or PNG images meant for a printer,
        // a palette shorter than the header implies); so do we.
        return std::nullopt;
    }
    const std::int64_t w = image.width, h = image.height;
    const TSourceRect& s = source;
    const bool inside = s.x >= 0 && s.y >= 0 && s.width > 0 && s.height > 0 && s.x + s.width <= w &&
                        s.y + s.height <= h;
    // A source rectangle reaching outside the DIB is drawn as the whole DIB.
    if (!inside || (s.width == w && s.height == h)) return image;
    const std::int64_t top = size->bottomUp ? h - s.y - s.height : s.y;
    return Crop(image, s.x, top, s.width, s.height);
}

}  // namespace metafile
