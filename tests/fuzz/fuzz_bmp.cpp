// The bitmap reader on arbitrary bytes: as a whole file (all of it, and only the top-left frame
// the converter keeps) and as a DIB held inside another format, whole or with its pixels apart.
// Only the reader's own exceptions may leave it; anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/Exception.h"
#include "platform/graphics/DibReader.h"

namespace {

void CheckShape(const TDibPixels& pixels) {
    const std::size_t count = static_cast<std::size_t>(pixels.width) * pixels.height;
    if (pixels.colours.size() != count || (!pixels.alpha.empty() && pixels.alpha.size() != count))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    try {
        TBitmap bitmap;
        bitmap.LoadFromBytes(bytes);
        if (bitmap.Pixels().size() != static_cast<std::size_t>(bitmap.Width()) * bitmap.Height())
            std::abort();
    } catch (const Exception&) {
    }
    try {
        CheckShape(DecodeBitmapFile(bytes, TLoadOptions{128, 32}));
    } catch (const Exception&) {
    }
    if (size > 14) {
        try {
            const TDibPixels pixels = DecodeDib(bytes.subspan(14));
            CheckShape(pixels);
            if (ToArgb(pixels).pixels.size() != pixels.colours.size()) std::abort();
        } catch (const Exception&) {
        }
        // The same DIB with its pixels held apart (as enhanced metafile records keep them), cut
        // where the file header says the pixels begin.
        const std::uint64_t pixelOffset = std::uint64_t{data[10]} | (std::uint64_t{data[11]} << 8) |
                                          (std::uint64_t{data[12]} << 16) |
                                          (std::uint64_t{data[13]} << 24);
        if (pixelOffset >= 14 && pixelOffset <= size) {
            try {
                CheckShape(
                    DecodeDib(bytes.subspan(14, pixelOffset - 14), bytes.subspan(pixelOffset)));
            } catch (const Exception&) {
            }
        }
    }
    return 0;
}
