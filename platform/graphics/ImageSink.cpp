#include "platform/graphics/ImageSink.h"

#include <string>

#include "core/Exception.h"

void ThrowAboveBudget(int width, int height, std::uint64_t maxPixels) {
    throw EInvalidGraphic(TMessage::PictureTooLarge, {std::to_string(width), std::to_string(height),
                                                      std::to_string(maxPixels)});
}

TImageWindow TImageSink::Open(int width, int height) {
    if (std::uint64_t(width) * std::uint64_t(height) > maxPixels)
        ThrowAboveBudget(width, height, maxPixels);
    return Begin(width, height);
}

TImageWindow TWholeImageSink::Begin(int width, int height) {
    image.width = width;
    image.height = height;
    image.pixels.assign(std::size_t(width) * std::size_t(height), 0);
    return {0, 0, width, height};
}

void TWholeImageSink::Pixels(int y, int firstX, int stepX, int count, const std::uint32_t* argb) {
    std::uint32_t* row = image.pixels.data() + std::size_t(y) * std::size_t(image.width);
    for (int i = 0; i < count; ++i) row[firstX + i * stepX] = argb[i];
}
