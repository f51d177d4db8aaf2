/*
 * Assembles bitmap bytes in memory for tests. File() puts a 14-byte file header before the result
 * of Dib(), which writes header, masks, palette and pixels in that order. Sizes and offsets are
 * derived from the parts, but the parts themselves are not validated.
 */
#include "tests/graphics/BitmapBuilder.h"

// Overwrites bytes that must already exist; at() throws when the field runs past the end.
void PutU16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
    bytes.at(at) = value & 0xFF;
    bytes.at(at + 1) = value >> 8;
}

void PutU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.at(at + i) = (value >> (8 * i)) & 0xFF;
}

void AppendU16(std::vector<std::uint8_t>& bytes, std::uint16_t value) {
    bytes.resize(bytes.size() + 2);
    PutU16(bytes, bytes.size() - 2, value);
}

void AppendU32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    bytes.resize(bytes.size() + 4);
    PutU32(bytes, bytes.size() - 4, value);
}

std::vector<std::uint8_t> TBitmapBuilder::Dib() const {
    std::vector<std::uint8_t> dib;
    AppendU32(dib, headerSize);
    if (headerSize == 12) {
        AppendU16(dib, static_cast<std::uint16_t>(width));
        AppendU16(dib, static_cast<std::uint16_t>(height));
        AppendU16(dib, 1);
        AppendU16(dib, bitCount);
    } else {
        // A negative height keeps its two's complement bits: -2 is stored as 0xFFFFFFFE.
        AppendU32(dib, static_cast<std::uint32_t>(width));
        AppendU32(dib, static_cast<std::uint32_t>(height));
        AppendU16(dib, 1);
        AppendU16(dib, bitCount);
        AppendU32(dib, compression);
        AppendU32(dib, static_cast<std::uint32_t>(pixels.size()));
        AppendU32(dib, 2835);
        AppendU32(dib, 2835);
        AppendU32(dib, static_cast<std::uint32_t>(palette.size()));
        AppendU32(dib, 0);
        const bool masksInside = headerSize > 40;
        for (std::size_t i = 0; masksInside && i < masks.size(); ++i) AppendU32(dib, masks[i]);
        // Fills the rest of a larger header with zeros, so masks after a 40-byte header must be
        // appended later.
        dib.resize(headerSize, 0);
        for (std::size_t i = 0; !masksInside && i < masks.size(); ++i) AppendU32(dib, masks[i]);
    }
    for (const TColor c : palette) {
        dib.push_back(BlueOf(c));
        dib.push_back(GreenOf(c));
        dib.push_back(RedOf(c));
        // Core header palettes use three bytes per entry, the others four.
        if (headerSize != 12) dib.push_back(0);
    }
    dib.insert(dib.end(), pixels.begin(), pixels.end());
    return dib;
}

std::vector<std::uint8_t> TBitmapBuilder::File() const {
    const std::vector<std::uint8_t> dib = Dib();
    std::vector<std::uint8_t> file = {'B', 'M'};
    AppendU32(file, static_cast<std::uint32_t>(14 + dib.size()));
    AppendU32(file, 0);
    // With a 40-byte header, two palette entries and no masks, pixels begin at 14 + 40 + 8 = 62.
    AppendU32(file, static_cast<std::uint32_t>(14 + dib.size() - pixels.size()));
    file.insert(file.end(), dib.begin(), dib.end());
    return file;
}
