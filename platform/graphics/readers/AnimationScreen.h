#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/graphics/ImageSink.h"

// The part of an animation's screen the sink reads, which its frames are laid on one over the
// other: a panel-sized window when a region is read, the whole screen only when all of it is.
// What the GIF and APNG readers share; each lays its frames on in its own way.
class TAnimationScreen {
public:
    explicit TAnimationScreen(const TImageWindow& window)
        : window_(window),
          width_(std::max(window.right - window.left, 0)),
          pixels_(static_cast<std::size_t>(width_) *
                  static_cast<std::size_t>(std::max(window.bottom - window.top, 0))) {}

    // The window as it shows now, into the sink.
    void Show(TImageSink& sink) {
        if (width_ > 0)
            for (int y = window_.top; y < window_.bottom; ++y)
                sink.Pixels(y, window_.left, 1, width_, Row(y));
        sink.End();
    }

protected:
    // Screen row y, which the window must hold.
    std::uint32_t* Row(int y) {
        return pixels_.data() +
               static_cast<std::size_t>(y - window_.top) * static_cast<std::size_t>(width_);
    }

    // Only a frame undone to what was before it needs a copy of that.
    void Remember() { before_ = pixels_; }
    void Restore() { pixels_.swap(before_); }

    // The frame's rectangle, where the window holds it, back to the transparent ground.
    void Clear(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height) {
        const std::int64_t x0 = std::max<std::int64_t>(left, window_.left),
                           x1 = std::min<std::int64_t>(left + width, window_.right);
        if (x0 >= x1) return;
        const std::int64_t y1 = std::min<std::int64_t>(top + height, window_.bottom);
        for (std::int64_t y = std::max<std::int64_t>(top, window_.top); y < y1; ++y)
            std::fill(Row(static_cast<int>(y)) + (x0 - window_.left),
                      Row(static_cast<int>(y)) + (x1 - window_.left), 0u);
    }

    TImageWindow window_;

private:
    int width_;
    std::vector<std::uint32_t> pixels_, before_;
};
