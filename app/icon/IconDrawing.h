#pragma once

// The drawings of a program's icon and the Windows icon made of the 32 x 32 one; no toolkit, so
// that a build for another system can make its icon with the host's compiler alone.
//
// A drawing is a text file of N lines of N characters: '.' is transparent, a hexadecimal digit
// the palette index.

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace icon_drawing {

// The Windows icon's size, the one the window shows in its title bar.
constexpr int kIconFileSize = 32;
constexpr int kTransparent = -1;

// The 16 colours of the standard palette, as red, green, blue.
// clang-format off
constexpr std::array<std::array<std::uint8_t, 3>, 16> kPalette = {{
    {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
    {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
    {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
}};
// clang-format on

struct TDrawing {
    int size = 0;
    std::vector<int> pixels;  // row after row, palette index or kTransparent
    int At(int x, int y) const { return pixels[static_cast<std::size_t>(y * size + x)]; }
};

inline int IndexOf(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c == '.' ? kTransparent : -2;
}

inline std::optional<TDrawing> ReadDrawing(const std::filesystem::path& path, std::string& why) {
    std::ifstream in(path);
    if (!in) {
        why = "cannot read it";
        return std::nullopt;
    }
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) rows.push_back(line);
    }
    TDrawing drawing;
    drawing.size = static_cast<int>(rows.size());
    if (drawing.size == 0 || drawing.size > 1024) {
        why = "not a square of 1 to 1024 rows";
        return std::nullopt;
    }
    for (const std::string& row : rows) {
        if (static_cast<int>(row.size()) != drawing.size) {
            why = "every row must be as long as there are rows";
            return std::nullopt;
        }
        for (const char c : row) {
            const int index = IndexOf(c);
            if (index == -2) {
                why = std::string("'") + c + "' is neither '.' nor a hexadecimal digit";
                return std::nullopt;
            }
            drawing.pixels.push_back(index);
        }
    }
    return drawing;
}

inline void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// One 4-bit image with its AND mask; rows bottom-up, as icons store them.
inline std::vector<std::uint8_t> IconFile(const TDrawing& drawing) {
    constexpr int kSize = kIconFileSize;
    constexpr std::uint32_t kHeaderSize = 40;
    constexpr std::uint32_t kColourBytes = kSize * kSize / 2;
    constexpr std::uint32_t kMaskBytes = kSize * kSize / 8;
    constexpr std::uint32_t kImageBytes = kHeaderSize + 16 * 4 + kColourBytes + kMaskBytes;
    std::vector<std::uint8_t> out;
    PutLe(out, 0, 2);  // reserved
    PutLe(out, 1, 2);  // an icon
    PutLe(out, 1, 2);  // one image
    out.insert(out.end(), {kSize, kSize, 16, 0});
    PutLe(out, 1, 2);  // planes
    PutLe(out, 4, 2);  // bits per pixel
    PutLe(out, kImageBytes, 4);
    PutLe(out, 6 + 16, 4);  // where the image starts

    PutLe(out, kHeaderSize, 4);
    PutLe(out, kSize, 4);
    PutLe(out, 2 * kSize, 4);  // colour rows and mask rows
    PutLe(out, 1, 2);
    PutLe(out, 4, 2);
    PutLe(out, 0, 4);  // uncompressed
    PutLe(out, kColourBytes + kMaskBytes, 4);
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);
    PutLe(out, 16, 4);
    PutLe(out, 0, 4);
    for (const auto& [red, green, blue] : kPalette) out.insert(out.end(), {blue, green, red, 0});

    for (int y = kSize - 1; y >= 0; --y)
        for (int x = 0; x < kSize; x += 2) {
            const auto index = [&](int at) { return std::max(drawing.At(at, y), 0); };
            out.push_back(static_cast<std::uint8_t>(index(x) << 4 | index(x + 1)));
        }
    for (int y = kSize - 1; y >= 0; --y)
        for (int x = 0; x < kSize; x += 8) {
            std::uint8_t mask = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (drawing.At(x + bit, y) == kTransparent)
                    mask = static_cast<std::uint8_t>(mask | (0x80 >> bit));
            out.push_back(mask);
        }
    return out;
}

}  // namespace icon_drawing
