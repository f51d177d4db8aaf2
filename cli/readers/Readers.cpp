/*
 * Turns PNG and JPEG bytes into ARGB images. Both readers share one routine, which takes the
 * decoder and the bad-file text as parameters, and a decoder result of 0 is thrown as an error
 * with the decoder's reason.
 */
#include "cli/readers/Readers.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "cli/readers/CDecoders.h"
#include "core/Exception.h"

namespace {

using TDecoder = int (*)(const unsigned char*, std::size_t, TDecodedRgba*);

TArgbImage Decoded(std::span<const std::uint8_t> bytes, TDecoder decode,
                   std::string_view badMessage) {
    TDecodedRgba decoded{};
    if (decode(bytes.data(), bytes.size(), &decoded) == 0) {
        ThrowInvalidGraphic(badMessage, decoded.reason);
    }
    // Owned before the allocation below, so the decoder's buffer is freed even if resize throws.
    const std::unique_ptr<unsigned char, decltype(&std::free)> owned(decoded.pixels, &std::free);
    TArgbImage image{decoded.width, decoded.height, {}};
    const std::size_t count =
        static_cast<std::size_t>(decoded.width) * static_cast<std::size_t>(decoded.height);
    image.pixels.resize(count);
    const unsigned char* rgba = owned.get();
    for (std::size_t i = 0; i < count; ++i, rgba += 4) {
        // RGBA bytes are packed as 0xAARRGGBB: 11 22 33 44 gives 0x44112233.
        image.pixels[i] = std::uint32_t{rgba[3]} << 24 | std::uint32_t{rgba[0]} << 16 |
                          std::uint32_t{rgba[1]} << 8 | rgba[2];
    }
    return image;
}

}  // namespace

TArgbImage ReadPng(std::span<const std::uint8_t> bytes) {
    return Decoded(bytes, DecodePngRgba, kBadPngMessage);
}

TArgbImage ReadJpeg(std::span<const std::uint8_t> bytes) {
    return Decoded(bytes, DecodeJpegRgba, kBadJpegMessage);
}
