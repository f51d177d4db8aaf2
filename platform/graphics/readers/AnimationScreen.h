#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/graphics/ImageSink.h"

// The part of an animation's screen the sink reads, which its frames are laid on one over the
// other: a panel-sized window when a region is read, the whole screen only when all of it is.
// What the GIF and APNG readers share; each lays its frames on in its own way.
// A frame costs its own rectangle: only that (and the last frame's, where it is undone) is
// copied, and a sink that takes changes is given only those parts after the first frame, so an
// animation of small frames on a large screen costs the frames, not frames x screen.
class TAnimationScreen {
public:
    TAnimationScreen(const TImageWindow& window, bool changesOnly)
        : window_(window),
          width_(std::max(window.right - window.left, 0)),
          changesOnly_(changesOnly),
          pixels_(static_cast<std::size_t>(width_) *
                  static_cast<std::size_t>(std::max(window.bottom - window.top, 0))) {}

    // Whether the next frame goes to the sink as its changes to the last (TImageSink::Changed).
    bool SendsChanges() const { return changesOnly_ && shown_; }

    // The window as it shows now, into the sink: whole the first time, or to a sink that takes
    // changes, the parts that may have changed since the last time.
    void Show(TImageSink& sink) {
        if (!SendsChanges()) {
            if (width_ > 0)
                for (int y = window_.top; y < window_.bottom; ++y)
                    sink.Pixels(y, window_.left, 1, width_, Row(y));
        } else {
            for (const TPart& part : parts_) {
                const int columns = part.area.right - part.area.left;
                for (int y = part.area.top; y < part.area.bottom; ++y)
                    sink.Changed(y, part.area.left, columns,
                                 part.before.data() + static_cast<std::size_t>(y - part.area.top) *
                                                          static_cast<std::size_t>(columns),
                                 Row(y) + (part.area.left - window_.left));
            }
        }
        parts_.clear();
        shown_ = true;
        sink.End();
    }

protected:
    // Screen row y, which the window must hold.
    std::uint32_t* Row(int y) {
        return pixels_.data() +
               static_cast<std::size_t>(y - window_.top) * static_cast<std::size_t>(width_);
    }

    // The rectangle is about to change: what it holds now is kept for a sink that takes changes.
    // Every change to the screen is announced so, before it is made.
    void Touch(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height) {
        if (!SendsChanges()) return;
        std::vector<TImageWindow> pieces{Clipped(left, top, width, height)};
        for (const TPart& part : parts_) {
            std::vector<TImageWindow> outside;
            for (const TImageWindow& piece : pieces) Subtract(piece, part.area, outside);
            pieces.swap(outside);
        }
        for (const TImageWindow& piece : pieces)
            if (!piece.Empty()) parts_.push_back({piece, Copy(piece)});
    }

    // A frame undone to what was before it keeps a copy of its rectangle.
    void Remember(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height) {
        remembered_ = Clipped(left, top, width, height);
        before_ = remembered_.Empty() ? std::vector<std::uint32_t>{} : Copy(remembered_);
    }
    void Restore() {
        const TImageWindow& area = remembered_;
        if (area.Empty()) return;
        Touch(area.left, area.top, area.right - area.left, area.bottom - area.top);
        const auto columns = static_cast<std::size_t>(area.right - area.left);
        for (int y = area.top; y < area.bottom; ++y)
            std::copy_n(before_.data() + static_cast<std::size_t>(y - area.top) * columns, columns,
                        Row(y) + (area.left - window_.left));
        remembered_ = {};
    }

    // The frame's rectangle, where the window holds it, back to the transparent ground.
    void Clear(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height) {
        const TImageWindow area = Clipped(left, top, width, height);
        if (area.Empty()) return;
        Touch(left, top, width, height);
        for (int y = area.top; y < area.bottom; ++y)
            std::fill_n(Row(y) + (area.left - window_.left), area.right - area.left, 0u);
    }

    TImageWindow window_;

private:
    struct TPart {
        TImageWindow area;
        std::vector<std::uint32_t> before;  // its pixels as last shown, row after row
    };

    TImageWindow Clipped(std::int64_t left, std::int64_t top, std::int64_t width,
                         std::int64_t height) const {
        const auto clamp = [](std::int64_t value, int low, int high) {
            return static_cast<int>(std::clamp<std::int64_t>(value, low, high));
        };
        const TImageWindow area{clamp(left, window_.left, window_.right),
                                clamp(top, window_.top, window_.bottom),
                                clamp(left + width, window_.left, window_.right),
                                clamp(top + height, window_.top, window_.bottom)};
        return area.Empty() ? TImageWindow{} : area;
    }

    // The parts of `piece` outside `hole`, as at most four rectangles.
    static void Subtract(const TImageWindow& piece, const TImageWindow& hole,
                         std::vector<TImageWindow>& into) {
        if (piece.Empty()) return;
        if (hole.right <= piece.left || hole.left >= piece.right || hole.bottom <= piece.top ||
            hole.top >= piece.bottom) {
            into.push_back(piece);
            return;
        }
        const int top = std::max(piece.top, hole.top), bottom = std::min(piece.bottom, hole.bottom);
        const TImageWindow rest[] = {{piece.left, piece.top, piece.right, top},
                                     {piece.left, bottom, piece.right, piece.bottom},
                                     {piece.left, top, std::max(piece.left, hole.left), bottom},
                                     {std::min(piece.right, hole.right), top, piece.right, bottom}};
        for (const TImageWindow& part : rest)
            if (!part.Empty()) into.push_back(part);
    }

    std::vector<std::uint32_t> Copy(const TImageWindow& area) {
        const auto columns = static_cast<std::size_t>(area.right - area.left);
        std::vector<std::uint32_t> copy;
        copy.reserve(columns * static_cast<std::size_t>(area.bottom - area.top));
        for (int y = area.top; y < area.bottom; ++y) {
            const std::uint32_t* row = Row(y) + (area.left - window_.left);
            copy.insert(copy.end(), row, row + columns);
        }
        return copy;
    }

    int width_;
    bool changesOnly_;
    bool shown_ = false;
    std::vector<std::uint32_t> pixels_;
    TImageWindow remembered_;
    std::vector<std::uint32_t> before_;
    std::vector<TPart> parts_;  // disjoint, in the window
};
