#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "core/Colour.h"

// The 512 band bytes of a frame: band b (rows 8b..8b+7), column x at index 128*b + x, the band's
// top row in bit 0.
using TBandBytes = std::array<std::uint8_t, 512>;

// A 128 x 32 grid of ink bits. Column x runs left to right, row y top to bottom.
class TMonoFrame {
public:
    static constexpr int kWidth = 128;
    static constexpr int kHeight = 32;
    static constexpr int kBands = kHeight / 8;

    // Gives the colour at column x, row y.
    using TColourSource = std::function<TColor(int x, int y)>;

    // Reads the source row by row, each point once, and keeps ink wherever the colour is anything
    // but exactly white. Whatever the source throws passes through.
    static TMonoFrame FromColours(const TColourSource& colourAt);

    // The frame turned by half a turn: Turned().InkAt(x, y) == InkAt(127 - x, 31 - y).
    TMonoFrame Turned() const;

    int InkAt(int x, int y) const { return cells_[Index(x, y)]; }
    std::uint8_t BandByte(int band, int x) const;
    TBandBytes BandBytes() const;

    friend bool operator==(const TMonoFrame&, const TMonoFrame&) = default;

private:
    // Column by column: cell (x, y) is element 32x + y.
    static constexpr std::size_t Index(int x, int y) {
        return static_cast<std::size_t>(kHeight * x + y);
    }

    std::array<std::int32_t, kWidth * kHeight> cells_{};
};

// The white rule: only 0x00FFFFFF is blank.
constexpr int InkOf(TColor colour) { return colour == clWhite ? 0 : 1; }
