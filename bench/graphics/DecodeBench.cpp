// The whole-picture bitmap load against two peers on the same bytes in memory: stb_image (to
// four 8-bit channels) and Qt (QImage from the bytes, converted to 32-bit), for each pixel layout
// and size. Each decode makes one 32-bit pixel a pixel, so the work is equal; the pixels are
// checked against each peer's before any timing. Rounds interleave the decoders, so a noisy
// neighbour slows them alike; each ratio (ours / peer's time) is printed as min/median/max over
// the rounds, and the last line names the worst median.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#include <stb_image.h>

#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/DibReader.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

struct TLayout {
    const char* name;
    std::uint16_t bitCount;
    std::uint32_t compression;  // 0 plain, 1 RLE8, 3 bit fields (5-6-5)
};

const TLayout kLayouts[] = {
    {"1 bpp", 1, 0},       {"4 bpp", 4, 0},   {"8 bpp", 8, 0},   {"RLE8", 8, 1},
    {"16 bpp 565", 16, 3}, {"24 bpp", 24, 0}, {"32 bpp", 32, 0},
};

struct TSize {
    int width;
    int height;
};

const TSize kSizes[] = {{128, 32}, {1920, 1080}, {8000, 6000}};

void Put(TBytes& bytes, std::size_t at, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes[at + static_cast<std::size_t>(i)] = std::uint8_t(value >> (8 * i));
}

// A picture of short horizontal runs, so that RLE has something to do and no layout is trivial.
std::uint32_t Sample(int x, int y) {
    const std::uint32_t cell = static_cast<std::uint32_t>(x / 7) * 2654435761u ^
                               static_cast<std::uint32_t>(y / 3) * 40503u;
    return cell ^ (cell >> 13);
}

TBytes RleRow(const std::vector<std::uint8_t>& row) {
    TBytes out;
    for (std::size_t x = 0; x < row.size();) {
        std::size_t run = 1;
        while (x + run < row.size() && row[x + run] == row[x] && run < 255) ++run;
        out.push_back(static_cast<std::uint8_t>(run));
        out.push_back(row[x]);
        x += run;
    }
    out.insert(out.end(), {0, 0});
    return out;
}

TBytes PixelArray(const TLayout& layout, int width, int height) {
    TBytes pixels;
    const std::size_t stride = (static_cast<std::size_t>(width) * layout.bitCount + 31) / 32 * 4;
    if (layout.compression == 1) {
        for (int y = 0; y < height; ++y) {
            std::vector<std::uint8_t> row(static_cast<std::size_t>(width));
            for (int x = 0; x < width; ++x)
                row[static_cast<std::size_t>(x)] = std::uint8_t(Sample(x, y) % 256);
            const TBytes codes = RleRow(row);
            pixels.insert(pixels.end(), codes.begin(), codes.end());
        }
        pixels.back() = 1;  // the last end of line becomes the end of bitmap
        return pixels;
    }
    pixels.assign(stride * static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = pixels.data() + stride * static_cast<std::size_t>(y);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v = Sample(x, y);
            const auto ux = static_cast<std::size_t>(x);
            switch (layout.bitCount) {
                case 1:
                    row[ux / 8] = std::uint8_t(row[ux / 8] | ((v & 1) << (7 - ux % 8)));
                    break;
                case 4:
                    row[ux / 2] = std::uint8_t(row[ux / 2] | ((v & 15) << (ux % 2 ? 0 : 4)));
                    break;
                case 8:
                    row[ux] = std::uint8_t(v);
                    break;
                case 16:
                    row[2 * ux] = std::uint8_t(v);
                    row[2 * ux + 1] = std::uint8_t(v >> 8);
                    break;
                case 24:
                    for (unsigned i = 0; i < 3; ++i) row[3 * ux + i] = std::uint8_t(v >> (8 * i));
                    break;
                default:
                    for (unsigned i = 0; i < 3; ++i) row[4 * ux + i] = std::uint8_t(v >> (8 * i));
            }
        }
    }
    return pixels;
}

TBytes BitmapFile(const TLayout& layout, int width, int height) {
    const TBytes pixels = PixelArray(layout, width, height);
    const std::size_t paletteEntries = layout.bitCount <= 8 ? std::size_t{1} << layout.bitCount : 0;
    const std::size_t masks = layout.compression == 3 ? 12 : 0;
    const std::size_t offset = 14 + 40 + masks + 4 * paletteEntries;
    TBytes file(offset);
    file[0] = 'B';
    file[1] = 'M';
    Put(file, 2, static_cast<std::uint32_t>(offset + pixels.size()), 4);
    Put(file, 10, static_cast<std::uint32_t>(offset), 4);
    Put(file, 14, 40, 4);
    Put(file, 18, static_cast<std::uint32_t>(width), 4);
    Put(file, 22, static_cast<std::uint32_t>(height), 4);
    Put(file, 26, 1, 2);
    Put(file, 28, layout.bitCount, 2);
    Put(file, 30, layout.compression, 4);
    Put(file, 34, static_cast<std::uint32_t>(pixels.size()), 4);
    if (masks) {
        Put(file, 54, 0xF800, 4);
        Put(file, 58, 0x07E0, 4);
        Put(file, 62, 0x001F, 4);
    }
    for (std::size_t i = 0; i < paletteEntries; ++i) {
        const std::uint32_t v = Sample(static_cast<int>(i) * 7, 0);
        Put(file, 14 + 40 + masks + 4 * i, v & 0xFFFFFF, 4);
    }
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

TColor FromRgba(const unsigned char* p) { return RGB(p[0], p[1], p[2]); }
TColor FromQRgb(QRgb p) {
    return RGB(static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qGreen(p)),
               static_cast<std::uint8_t>(qBlue(p)));
}

QImage QtDecode(const TBytes& file) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(file.data()),
                                                     static_cast<qsizetype>(file.size()));
    return QImage::fromData(bytes, "BMP").convertToFormat(QImage::Format_RGB32);
}

// How many of our pixels differ from stb's and from Qt's (-1: the peer refused the file).
std::pair<long, long> Mismatches(const TBytes& file) {
    const TDibPixels ours = DecodeBitmapFile(file);
    long stbDiffer = -1, qtDiffer = -1;
    int w = 0, h = 0, channels = 0;
    if (unsigned char* stb = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &w,
                                                   &h, &channels, 4)) {
        stbDiffer = 0;
        for (std::size_t i = 0; i < ours.colours.size(); ++i)
            stbDiffer += ours.colours[i] != FromRgba(stb + 4 * i);
        stbi_image_free(stb);
    }
    const QImage qt = QtDecode(file);
    if (!qt.isNull()) {
        qtDiffer = 0;
        for (int y = 0; y < ours.height; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(qt.constScanLine(y));
            for (int x = 0; x < ours.width; ++x)
                qtDiffer += ours.colours[static_cast<std::size_t>(y) *
                                             static_cast<std::size_t>(ours.width) +
                                         static_cast<std::size_t>(x)] != FromQRgb(line[x]);
        }
    }
    return {stbDiffer, qtDiffer};
}

double SecondsFor(int repeats, const std::function<void()>& decode) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i) decode();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
           repeats;
}

struct TSpread {
    double min, median, max;
};

TSpread SpreadOf(std::vector<double> ratios) {
    std::sort(ratios.begin(), ratios.end());
    return {ratios.front(), ratios[ratios.size() / 2], ratios.back()};
}

// Ours against each peer on one file: the ratios of `rounds` interleaved rounds.
struct TRatios {
    std::vector<double> vsStb, vsQt;
};

TRatios RatiosFor(const TBytes& file, bool stbReadsIt, int rounds, int repeats) {
    TRatios ratios;
    // Round -1 warms the caches and the allocator's free lists; it is not counted.
    for (int round = -1; round < rounds; ++round) {
        const double ours = SecondsFor(repeats, [&] {
            const TDibPixels decoded = DecodeBitmapFile(file);
            if (decoded.colours.empty()) std::abort();
        });
        if (stbReadsIt) {
            const double stb = SecondsFor(repeats, [&] {
                int w = 0, h = 0, c = 0;
                stbi_image_free(stbi_load_from_memory(file.data(), static_cast<int>(file.size()),
                                                      &w, &h, &c, 4));
            });
            if (round >= 0) ratios.vsStb.push_back(ours / stb);
        }
        const double qt = SecondsFor(repeats, [&] {
            if (QtDecode(file).isNull()) std::abort();
        });
        if (round >= 0) ratios.vsQt.push_back(ours / qt);
    }
    return ratios;
}

struct TWorst {
    double ratio = 0;
    std::string what;
};

void Report(const std::string& label, const char* peer, const std::vector<double>& ratios,
            long differ, TWorst& worst) {
    if (ratios.empty()) {
        std::printf("%-24s vs %-9s  (the peer does not read this layout)\n", label.c_str(), peer);
        return;
    }
    const TSpread s = SpreadOf(ratios);
    std::printf("%-24s vs %-9s  min %.2f  median %.2f  max %.2f  (%ld pixels differ)\n",
                label.c_str(), peer, s.min, s.median, s.max, differ);
    if (s.median > worst.ratio) worst = {s.median, label + ", " + peer};
}

}  // namespace

int main() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QImageReader::setAllocationLimit(0);  // the largest picture here needs more than Qt's default
    TWorst worst;
    bool allIdentical = true;
    for (const TSize& size : kSizes) {
        const double pixels = double(size.width) * size.height;
        const int repeats = std::max(1, static_cast<int>(2e6 / pixels));
        const int rounds = pixels > 1e7 ? 5 : 11;
        for (const TLayout& layout : kLayouts) {
            const TBytes file = BitmapFile(layout, size.width, size.height);
            const auto [stbDiffer, qtDiffer] = Mismatches(file);
            allIdentical = allIdentical && stbDiffer <= 0 && qtDiffer <= 0;
            const TRatios ratios = RatiosFor(file, stbDiffer >= 0, rounds, repeats);
            const std::string label = std::string(layout.name) + ", " + std::to_string(size.width) +
                                      "x" + std::to_string(size.height);
            Report(label, "stb_image", ratios.vsStb, stbDiffer, worst);
            Report(label, "Qt", ratios.vsQt, qtDiffer, worst);
        }
    }
    // 16-bit channels: our widening makes all-ones 255 (the bitmap suite's rounding); stb_image
    // repeats the top bits and Qt shifts without filling, so a 5-6-5 white is not white there.
    if (!allIdentical) std::printf("some pixels differ from a peer's (see above)\n");
    std::printf("worst ratio: %.2f (%s)\n", worst.ratio, worst.what.c_str());
    return 0;
}
