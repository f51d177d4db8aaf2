/*
 * Refuses images that exceed a budget and collects accepted ones whole in memory. Open checks the
 * size before it calls Begin, so a refused image never reaches the reserve there. Pixels relies on
 * the width Begin stored, and End brings the buffer to its full size.
 */
#include "platform/graphics/ImageSink.h"

#include <string>

#include "core/Exception.h"

void ThrowAboveBudget(int width, int height, std::uint64_t maxPixels) {
    throw EInvalidGraphic(TMessage::PictureTooLarge, {std::to_string(width), std::to_string(height),
                                                      std::to_string(maxPixels)});
}

void ThrowTooManyFrames(int maxFrames) {
    throw EInvalidGraphic(TMessage::TooManyFrames, {std::to_string(maxFrames)});
}

namespace {

// An amount of memory in kilobytes or megabytes (of a thousand and a million bytes), rounded up.
std::string MemoryText(std::uint64_t bytes) {
    if (bytes < 1'000'000) return std::to_string((bytes + 999) / 1'000) + " kB";
    if (bytes >= 10'000'000) return std::to_string((bytes + 999'999) / 1'000'000) + " MB";
    // Rounds up to tenths of a megabyte: 1,250,000 bytes give 13 tenths, shown as "1.3 MB".
    const std::uint64_t tenths = (bytes + 99'999) / 100'000;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB";
}

}  // namespace

void ThrowHeldAboveBudget(int width, int height, std::uint64_t held, std::uint64_t bytesPerPixel,
                          std::uint64_t maxPixels) {
    // Rounded up, so that a budget of this many pixels covers all held bytes: 10 bytes at 4 a
    // pixel need 3. bytesPerPixel must not be zero.
    const std::uint64_t needed = (held + bytesPerPixel - 1) / bytesPerPixel;
    throw EInvalidGraphic(
        TMessage::PictureHoldsTooMuch,
        {std::to_string(width), std::to_string(height), MemoryText(held),
         MemoryText(maxPixels * bytesPerPixel), std::to_string(maxPixels), std::to_string(needed)});
}

TImageWindow TImageSink::Open(int width, int height) {
    // Widened before multiplying, since the product can overflow an int. An image exactly at the
    // budget passes.
    if (std::uint64_t(width) * std::uint64_t(height) > maxPixels)
        ThrowAboveBudget(width, height, maxPixels);
    return Begin(width, height);
}

TImageWindow TWholeImageSink::Begin(int width, int height) {
    image.width = width;
    image.height = height;
    // Rows that come whole and in order are appended, never written over zeros first.
    image.pixels.clear();
    image.pixels.reserve(std::size_t(width) * std::size_t(height));
    return {0, 0, width, height};
}

void TWholeImageSink::Pixels(int y, int firstX, int stepX, int count, const std::uint32_t* argb) {
    const std::size_t at = std::size_t(y) * std::size_t(image.width) + std::size_t(firstX);
    // Appending works only while the buffer ends right where this run starts; once the resize
    // below has filled it out, later runs are stored in place.
    if (stepX == 1 && at == image.pixels.size()) {
        image.pixels.insert(image.pixels.end(), argb, argb + count);
        return;
    }
    // Passes of an interlaced picture, or rows out of order.
    image.pixels.resize(std::size_t(image.width) * std::size_t(image.height));
    std::uint32_t* row = image.pixels.data() + std::size_t(y) * std::size_t(image.width);
    for (int i = 0; i < count; ++i) row[firstX + i * stepX] = argb[i];
}

void TWholeImageSink::End() {
    // Pixels that never came become zero, fully transparent; a complete buffer is unchanged.
    image.pixels.resize(std::size_t(image.width) * std::size_t(image.height));
}
