#pragma once

#include <cstdint>
#include <vector>

#include "core/Colour.h"

// Little-endian byte writing for fixtures built in code.
void PutU16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value);
void PutU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value);
void AppendU16(std::vector<std::uint8_t>& bytes, std::uint16_t value);
void AppendU32(std::vector<std::uint8_t>& bytes, std::uint32_t value);

// Field offsets of a bitmap file with a 40-byte (or larger) info header.
namespace bmp {
inline constexpr std::size_t kSignature = 0;
inline constexpr std::size_t kFileSize = 2;
inline constexpr std::size_t kPixelOffset = 10;
inline constexpr std::size_t kHeaderSize = 14;
inline constexpr std::size_t kWidth = 18;
inline constexpr std::size_t kHeight = 22;
inline constexpr std::size_t kPlanes = 26;
inline constexpr std::size_t kBitCount = 28;
inline constexpr std::size_t kCompression = 30;
inline constexpr std::size_t kImageSize = 34;
inline constexpr std::size_t kColoursUsed = 46;
}  // namespace bmp

// Makes a valid bitmap file (or, with Dib(), the DIB an icon or a metafile holds) from its parts;
// tests then break one field at a time.
struct TBitmapBuilder {
    int width = 3;
    int height = 2;  // negative for top-down rows
    std::uint16_t bitCount = 8;
    std::uint32_t compression = 0;
    std::uint32_t headerSize = 40;     // 12 writes a core header
    std::vector<TColor> palette;       // written as it is; coloursUsed is its size
    std::vector<std::uint32_t> masks;  // after a 40-byte header, or inside a larger one
    std::vector<std::uint8_t>
        pixels;  // the pixel array exactly as stored (rows padded by the test)

    std::vector<std::uint8_t> Dib() const;
    std::vector<std::uint8_t> File() const;
};
