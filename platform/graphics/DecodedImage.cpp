#include "platform/graphics/DecodedImage.h"

#include <bit>
#include <new>

#include "core/Exception.h"

namespace {

static_assert(std::endian::native == std::endian::little,
              "the decoders write 0xAARRGGBB as B, G, R, A bytes");

// Gives the decoder the image's own pixel memory, so that no copy follows the decode. No
// exception may cross the C decoder: no room is a null store, which the decoder reports.
unsigned char* StoreIn(void* owner, int width, int height) noexcept {
    auto* image = static_cast<TArgbImage*>(owner);
    try {
        image->pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    image->width = width;
    image->height = height;
    return reinterpret_cast<unsigned char*>(image->pixels.data());
}

}  // namespace

TArgbImage DecodedImage(std::span<const std::uint8_t> bytes, TCDecoder decode,
                        TMessage badMessage) {
    TArgbImage image;
    TDecodeTarget target{StoreIn, &image, {}};
    if (decode(bytes.data(), bytes.size(), &target) == 0)
        ThrowInvalidGraphic(badMessage, target.reason);
    return image;
}
