#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/InkGrid.h"
#include "core/PixelFormat.h"
#include "core/ink/InkOptions.h"

// How a frame lies in memory. pages: bands of 8 rows, one byte per column, band after band.
// rows: row after row, 8 horizontal pixels a byte, a short last byte padded with blank bits.
enum class TLayout { Pages, Rows };
// Which bit of a byte holds the first of its pixels (the band's top row, or the leftmost pixel).
enum class TBitOrder { Lsb, Msb };

// The default bit order of a layout: the band's top row in bit 0, the leftmost pixel in bit 7.
constexpr TBitOrder DefaultBitOrder(TLayout layout) {
    return layout == TLayout::Pages ? TBitOrder::Lsb : TBitOrder::Msb;
}

// A panel and the way its frames are stored: the size, the clockwise turn (0, 90, 180 or 270
// degrees) and the left-right mirror after it that match the controller's scan directions, the
// layout and bit order. A controller whose memory rows are wider than the glass (132 columns for
// a 128-column panel) keeps the panel at columnOffset of memoryWidth columns, the rest blank.
// The defaults are the window's.
struct TPacking {
    static constexpr int kWindowTurn = 180;

    int width = 128;
    int height = 32;
    int turn = kWindowTurn;
    bool mirror = false;
    TLayout layout = TLayout::Pages;
    TBitOrder bitOrder = TBitOrder::Lsb;
    int memoryWidth = 0;  // the memory's columns; 0: the panel's width
    int columnOffset = 0;
    // Anything but Mono lies in rows, each row from a byte's start, pixels narrower than a byte
    // from the bit order's end of it, 16 and 24 bits in the byte order.
    TPixelFormat pixel = TPixelFormat::Mono;
    TByteOrder byteOrder = TByteOrder::Big;
    // An indexed pixel's colours (0x00RRGGBB, index 0 first); empty: the default palette.
    std::vector<std::uint32_t> palette{};

    std::size_t FrameBytes() const;
    // The colour a pixel value lights: its format's, or for an index the palette's (black beyond
    // its end).
    std::uint32_t ColourOf(std::uint32_t value) const;
    int MemoryWidth() const { return memoryWidth > 0 ? memoryWidth : width; }
    // A quarter turn: the picture is as wide as the panel is high.
    bool QuarterTurn() const { return turn == 90 || turn == 270; }
    // The picture's size that fills the panel after the turn.
    TPanelSize PictureSize() const;
    // The window's panel, turn and packing, for which the window's own conversion serves.
    bool IsTheWindow() const;

    friend bool operator==(const TPacking&, const TPacking&) = default;
};

// The turns a panel takes.
constexpr bool IsTurn(int turn) { return turn == 0 || turn == 90 || turn == 180 || turn == 270; }

// The picture's point (x, y) that panel point (x, y) shows: the mirror undone, then the turn.
struct TPoint {
    int x;
    int y;
};
TPoint PicturePointOf(int x, int y, const TPacking& packing);

// The grid as the panel holds it: the picture turned, then mirrored left to right. The picture is
// PictureSize(), the result the panel's size.
TInkGrid PanelGrid(const TInkGrid& picture, const TPacking& packing);
// The picture back from the panel's grid.
TInkGrid PictureGrid(const TInkGrid& panel, const TPacking& packing);

// Where a panel point (scan order) lies in one frame's memory: for a mono panel the byte and the
// bit that UnpackedPanel reads it from; for a grey or colour one the first byte of its value and,
// in a byte shared with other pixels, the bit its value's lowest bit lies in (else 0).
struct TBitPlace {
    std::size_t address = 0;
    int bit = 0;
};
TBitPlace BitPlaceOf(const TPacking& packing, int x, int y);

// The bytes of a grid in panel orientation, and back. UnpackedPanel takes FrameBytes() bytes.
std::vector<std::uint8_t> PackedPanel(const TInkGrid& panel, const TPacking& packing);
TInkGrid UnpackedPanel(std::span<const std::uint8_t> bytes, const TPacking& packing);

// One frame of a picture's ink grid (PictureSize(), before any turn) as the memory holds it.
// For the window's panel these are the window's own conversion's bytes.
std::vector<std::uint8_t> FrameBytesOf(const TInkGrid& picture, const TPacking& packing);

// A frame of grey or colour values (PictureSize(), before any turn) as the memory holds it, and a
// frame of the memory back as the panel shows it.
std::vector<std::uint8_t> PixelFrameBytesOf(const TPixelGrid& picture, const TPacking& packing);
TPixelGrid UnpackedPixels(std::span<const std::uint8_t> bytes, const TPacking& packing);
