#include "platform/graphics/readers/Readers.h"

#include "platform/graphics/DecodedImage.h"

TArgbImage ReadJpeg(std::span<const std::uint8_t> bytes) {
    return DecodedImage(bytes, DecodeJpeg, TMessage::BadJpeg);
}

void ReadJpegInto(std::span<const std::uint8_t> bytes, TImageSink& sink) {
    DecodeInto(bytes, DecodeJpeg, sink, TMessage::BadJpeg);
}
