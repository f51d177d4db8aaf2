#pragma once

#include <cstdint>
#include <span>

#include "core/Messages.h"
#include "core/ink/ArgbImage.h"
#include "platform/graphics/CDecoders.h"

// A picture decoded by one of the C decoders into an image's own pixel memory. A bad or truncated
// file raises EInvalidGraphic with `badMessage` and the decoder's reason.
using TCDecoder = int (*)(const unsigned char*, std::size_t, TDecodeTarget*);
TArgbImage DecodedImage(std::span<const std::uint8_t> bytes, TCDecoder decode, TMessage badMessage);

// A PNG stream as stored: no gamma, chromaticity or profile applied (as for bitmaps), 16-bit
// samples by their high byte, tRNS as alpha. The one PNG decoder, for .png files and for the PNG
// entries of icons alike.
inline TArgbImage ReadPng(std::span<const std::uint8_t> bytes,
                          TMessage badMessage = TMessage::BadPng) {
    return DecodedImage(bytes, DecodePng, badMessage);
}
