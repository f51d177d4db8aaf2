#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A panel-sized grid of ink bits as the picture shows them, before any turn: column x left to
// right, row y top to bottom. What the command line's ink rules make and its packings consume.
class TInkGrid {
public:
    TInkGrid() = default;
    TInkGrid(int width, int height)
        : width_(width),
          height_(height),
          ink_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool At(int x, int y) const { return ink_[Index(x, y)] != 0; }
    void Set(int x, int y, bool ink) { ink_[Index(x, y)] = ink ? 1 : 0; }
    // Row y's Width() points, 1 for ink and 0 for none, for passes over whole rows.
    const std::uint8_t* Row(int y) const { return ink_.data() + Index(0, y); }
    std::uint8_t* Row(int y) { return ink_.data() + Index(0, y); }

    // How long the frame shows in an animation, in milliseconds (0: the picture says
    // nothing). Not part of what a grid is equal to: that is its ink.
    int delay = 0;

    friend bool operator==(const TInkGrid& a, const TInkGrid& b) {
        return a.width_ == b.width_ && a.height_ == b.height_ && a.ink_ == b.ink_;
    }

private:
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> ink_;
};
