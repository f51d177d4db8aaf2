#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/InkGrid.h"

// How a frame lies in memory. pages: bands of 8 rows, one byte per column, band after band.
// rows: row after row, 8 horizontal pixels a byte, a short last byte padded with blank bits.
enum class TLayout { Pages, Rows };
// Which bit of a byte holds the first of its pixels (the band's top row, or the leftmost pixel).
enum class TBitOrder { Lsb, Msb };

// The default bit order of a layout: the band's top row in bit 0, the leftmost pixel in bit 7.
constexpr TBitOrder DefaultBitOrder(TLayout layout) {
    return layout == TLayout::Pages ? TBitOrder::Lsb : TBitOrder::Msb;
}

// A panel and the way its frames are stored: the size, the turn (0 or 180 degrees) and the
// left-right mirror after it that match the controller's scan directions, the layout and bit
// order. The defaults are the window's.
struct TPacking {
    static constexpr int kWindowsTurn = 180;

    int width = 128;
    int height = 32;
    int turn = kWindowsTurn;
    bool mirror = false;
    TLayout layout = TLayout::Pages;
    TBitOrder bitOrder = TBitOrder::Lsb;

    std::size_t FrameBytes() const;
    // The window's panel, turn and packing, for which the window's own conversion serves.
    bool IsTheWindows() const;
};

// The grid as the panel holds it: the picture turned, then mirrored left to right.
TInkGrid PanelGrid(const TInkGrid& picture, const TPacking& packing);

// The bytes of a grid in panel orientation, and back. UnpackedPanel takes FrameBytes() bytes.
std::vector<std::uint8_t> PackedPanel(const TInkGrid& panel, const TPacking& packing);
TInkGrid UnpackedPanel(std::span<const std::uint8_t> bytes, const TPacking& packing);

// One frame of a picture's ink grid (the panel's size, before any turn) as the memory holds it.
// The window's case goes through the window's own conversion, so both give the same bytes.
std::vector<std::uint8_t> FrameBytesOf(const TInkGrid& picture, const TPacking& packing);
