// The panel's corner of a picture read as the converter reads it (decoding down to the corner's
// last row and no further) against the whole read of the same bytes: where the whole read
// succeeds, the corner read must succeed too and hold the same pixels; anything else is a finding.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "core/Exception.h"
#include "core/ink/ArgbImage.h"
#include "platform/graphics/ImageSink.h"

namespace fuzzing {

// Keeps the pixels of the 128 x 32 corner of the first image it is given.
class TCornerSink : public TImageSink {
public:
    void Pixels(int y, int firstX, int stepX, int count, const std::uint32_t* argb) override {
        if (images_ != 1) return;
        for (int i = 0; i < count; ++i) {
            const int x = firstX + i * stepX;
            if (x < window_.right && y < window_.bottom)
                corner[static_cast<std::size_t>(y * kWidth + x)] = argb[i];
        }
    }

    static constexpr int kWidth = 128, kHeight = 32;
    std::vector<std::uint32_t> corner = std::vector<std::uint32_t>(kWidth * kHeight, 0u);

protected:
    TImageWindow Begin(int width, int height) override {
        ++images_;
        window_ = {0, 0, width < kWidth ? width : kWidth, height < kHeight ? height : kHeight};
        return window_;
    }

private:
    int images_ = 0;
    TImageWindow window_;
};

// Reads the corner with `stream`; `whole` is the whole read's first image, if it succeeded.
inline void CheckCorner(const std::function<void(TImageSink&)>& stream,
                        const std::optional<TArgbImage>& whole) {
    TCornerSink sink;
    try {
        stream(sink);
    } catch (const Exception&) {
        if (whole) std::abort();
        return;
    }
    if (!whole) return;
    for (int y = 0; y < TCornerSink::kHeight && y < whole->height; ++y)
        for (int x = 0; x < TCornerSink::kWidth && x < whole->width; ++x)
            if (sink.corner[static_cast<std::size_t>(y * TCornerSink::kWidth + x)] !=
                whole->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(whole->width) +
                              static_cast<std::size_t>(x)])
                std::abort();
}

}  // namespace fuzzing
