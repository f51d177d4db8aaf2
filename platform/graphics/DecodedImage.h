#pragma once

#include <cstdint>
#include <span>

#include "core/Messages.h"
#include "core/ink/ArgbImage.h"
#include "platform/graphics/CDecoders.h"
#include "platform/graphics/ImageSink.h"

// A picture decoded by one of the C decoders, streamed into the sink row by row. A bad or
// truncated file raises EInvalidGraphic with `badMessage` and the decoder's reason; memory that
// ran out, EOutOfMemory; the sink's own exceptions pass through as they are.
using TCDecoder = int (*)(const unsigned char*, std::size_t, TDecodeTarget*);
void DecodeInto(std::span<const std::uint8_t> bytes, TCDecoder decode, TImageSink& sink,
                TMessage badMessage);

// The same, whole; memory that ran out is a bad file of the kind (as the window tells it).
TArgbImage DecodedImage(std::span<const std::uint8_t> bytes, TCDecoder decode, TMessage badMessage);

// A PNG stream as stored: no gamma, chromaticity or profile applied (as for bitmaps), 16-bit
// samples by their high byte, tRNS as alpha. The one PNG decoder, for .png files and for the PNG
// entries of icons alike.
inline TArgbImage ReadPng(std::span<const std::uint8_t> bytes,
                          TMessage badMessage = TMessage::BadPng) {
    return DecodedImage(bytes, DecodePng, badMessage);
}
