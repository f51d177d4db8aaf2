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
    // indexed: the screen starts at a byte a pixel, each a slot of a table of at most 256
    // colours (slot 0 transparent), which a GIF's frames, drawn from palettes, mostly keep to; a
    // frame that brings more colours turns it to four bytes a pixel.
    TAnimationScreen(const TImageWindow& window, bool changesOnly, bool indexed = false)
        : window_(window),
          width_(std::max(window.right - window.left, 0)),
          changesOnly_(changesOnly),
          indexed_(indexed) {
        const std::size_t cells = static_cast<std::size_t>(width_) *
                                  static_cast<std::size_t>(std::max(window.bottom - window.top, 0));
        if (indexed)
            slots_.resize(cells);
        else
            pixels_.resize(cells);
    }

    // Whether the next frame goes to the sink as its changes to the last (TImageSink::Changed).
    bool SendsChanges() const { return changesOnly_ && shown_; }

    // The window as it shows now, into the sink: whole the first time, or to a sink that takes
    // changes, the parts that may have changed since the last time.
    void Show(TImageSink& sink) {
        if (!SendsChanges()) {
            if (width_ > 0)
                for (int y = window_.top; y < window_.bottom; ++y)
                    sink.Pixels(y, window_.left, 1, width_, Colours(y, window_.left, width_));
        } else {
            for (const TPart& part : parts_) {
                const int columns = part.area.right - part.area.left;
                for (int y = part.area.top; y < part.area.bottom; ++y)
                    sink.Changed(y, part.area.left, columns,
                                 part.before.data() + static_cast<std::size_t>(y - part.area.top) *
                                                          static_cast<std::size_t>(columns),
                                 Colours(y, part.area.left, columns));
            }
        }
        parts_.clear();
        shown_ = true;
        sink.End();
    }

protected:
    bool Indexed() const { return indexed_; }
    // Screen row y, which the window must hold: its colours, or while Indexed its slots.
    std::uint32_t* Row(int y) {
        return pixels_.data() +
               static_cast<std::size_t>(y - window_.top) * static_cast<std::size_t>(width_);
    }
    std::uint8_t* SlotRow(int y) {
        return slots_.data() +
               static_cast<std::size_t>(y - window_.top) * static_cast<std::size_t>(width_);
    }

    // While Indexed: the slot of each of the palette's colours (0 for transparent). False when
    // the table can't take them all, and the screen is of colours from then on.
    bool Slots(const std::uint32_t (&palette)[256], std::uint8_t (&slots)[256]) {
        if (!indexed_) return false;
        for (int i = 0; i < 256; ++i) {
            const std::uint32_t colour = palette[i];
            if (colour == 0) {
                slots[i] = 0;
                continue;
            }
            const auto known = std::find(colours_.begin(), colours_.end(), colour);
            if (known != colours_.end()) {
                slots[i] = static_cast<std::uint8_t>(known - colours_.begin());
                continue;
            }
            if (colours_.size() == 256) {
                Widen();
                return false;
            }
            slots[i] = static_cast<std::uint8_t>(colours_.size());
            colours_.push_back(colour);
        }
        return true;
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
        const TImageWindow area = remembered_;
        if (area.Empty()) return;
        Touch(area.left, area.top, area.right - area.left, area.bottom - area.top);
        const auto columns = static_cast<std::size_t>(area.right - area.left);
        for (int y = area.top; y < area.bottom; ++y) {
            const std::uint32_t* from =
                before_.data() + static_cast<std::size_t>(y - area.top) * columns;
            if (!indexed_) {
                std::copy_n(from, columns, Row(y) + (area.left - window_.left));
                continue;
            }
            // Every colour the screen held has its slot still.
            std::uint8_t* into = SlotRow(y) + (area.left - window_.left);
            for (std::size_t i = 0; i < columns; ++i)
                into[i] = static_cast<std::uint8_t>(
                    std::find(colours_.begin(), colours_.end(), from[i]) - colours_.begin());
        }
        remembered_ = {};
    }

    // The frame's rectangle, where the window holds it, back to the transparent ground.
    void Clear(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height) {
        const TImageWindow area = Clipped(left, top, width, height);
        if (area.Empty()) return;
        Touch(left, top, width, height);
        for (int y = area.top; y < area.bottom; ++y) {
            if (indexed_)
                std::fill_n(SlotRow(y) + (area.left - window_.left), area.right - area.left,
                            std::uint8_t{0});
            else
                std::fill_n(Row(y) + (area.left - window_.left), area.right - area.left, 0u);
        }
    }

    TImageWindow window_;

private:
    struct TPart {
        TImageWindow area;
        std::vector<std::uint32_t> before;  // its colours as last shown, row after row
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

    // The colours of row y's count pixels from x: the screen's own, or made from its slots.
    const std::uint32_t* Colours(int y, int x, int count) {
        if (!indexed_) return Row(y) + (x - window_.left);
        row_.resize(static_cast<std::size_t>(count));
        const std::uint8_t* slots = SlotRow(y) + (x - window_.left);
        for (std::size_t i = 0; i < row_.size(); ++i) row_[i] = colours_[slots[i]];
        return row_.data();
    }

    std::vector<std::uint32_t> Copy(const TImageWindow& area) {
        const auto columns = static_cast<std::size_t>(area.right - area.left);
        std::vector<std::uint32_t> copy;
        copy.reserve(columns * static_cast<std::size_t>(area.bottom - area.top));
        for (int y = area.top; y < area.bottom; ++y) {
            const std::uint32_t* row = Colours(y, area.left, static_cast<int>(columns));
            copy.insert(copy.end(), row, row + columns);
        }
        return copy;
    }

    // From slots to colours, for good.
    void Widen() {
        pixels_.resize(slots_.size());
        for (std::size_t i = 0; i < slots_.size(); ++i) pixels_[i] = colours_[slots_[i]];
        std::vector<std::uint8_t>().swap(slots_);
        indexed_ = false;
    }

    int width_;
    bool changesOnly_;
    bool indexed_;
    bool shown_ = false;
    std::vector<std::uint32_t> pixels_;
    std::vector<std::uint8_t> slots_;
    std::vector<std::uint32_t> colours_{0u};  // of the slots; slot 0 transparent
    std::vector<std::uint32_t> row_;          // a row of colours made from slots
    TImageWindow remembered_;
    std::vector<std::uint32_t> before_;
    std::vector<TPart> parts_;  // disjoint, in the window
};
