// Draws the program's icon, 32 x 32 in the 16 standard colours, and writes it as a Windows icon
// (for the application object, which reads it with our own icon reader) and as a PNG (for the
// desktop entry, since icon themes take no .ico).
//
//   make_icon <out.ico> <out.png>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string_view>
#include <vector>

#include <QImage>

namespace {

constexpr int kSize = 32;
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
enum : int { kBlack = 0, kTeal = 6, kSilver = 7, kGrey = 8, kLime = 10, kAqua = 14, kWhite = 15 };

// Letters three pixels wide and five high, one string per row.
constexpr std::array<std::array<std::string_view, 5>, 3> kLetters = {{
    {"###", "#..", "#..", "#..", "###"},  // C
    {"###", "#.#", "#.#", "#.#", "###"},  // O
    {"###", "#..", "##.", "#..", "###"},  // E
}};

using TIconPixels = std::array<std::array<int, kSize>, kSize>;  // [y][x], palette index

void Fill(TIconPixels& pixels, int left, int top, int right, int bottom, int colour) {
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) pixels[y][x] = colour;
}

// A small display module: a grey board with a black glass that shows "COE" in lit pixels, and
// the connector pins below it.
TIconPixels Draw() {
    TIconPixels pixels;
    for (auto& row : pixels) row.fill(kTransparent);
    Fill(pixels, 1, 5, 30, 25, kGrey);
    Fill(pixels, 2, 6, 29, 24, kSilver);
    Fill(pixels, 3, 8, 28, 21, kBlack);
    for (int letter = 0; letter < 3; ++letter)
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 3; ++column)
                if (kLetters[letter][row][column] == '#') {
                    const int x = 5 + letter * 8 + column * 2;
                    const int y = 10 + row * 2;
                    Fill(pixels, x, y, x + 1, y + 1, kAqua);
                }
    Fill(pixels, 3, 22, 28, 22, kTeal);
    for (int x = 6; x <= 25; x += 3) Fill(pixels, x, 26, x + 1, 29, kLime);
    pixels[6][3] = kWhite;
    return pixels;
}

void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// One 4-bit image with its AND mask; rows bottom-up, as icons store them.
std::vector<std::uint8_t> IconFile(const TIconPixels& pixels) {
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
            const auto index = [&](int at) { return pixels[y][at] < 0 ? 0 : pixels[y][at]; };
            out.push_back(static_cast<std::uint8_t>(index(x) << 4 | index(x + 1)));
        }
    for (int y = kSize - 1; y >= 0; --y)
        for (int x = 0; x < kSize; x += 8) {
            std::uint8_t mask = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (pixels[y][x + bit] == kTransparent)
                    mask = static_cast<std::uint8_t>(mask | (0x80 >> bit));
            out.push_back(mask);
        }
    return out;
}

QImage PngImage(const TIconPixels& pixels) {
    QImage image(kSize, kSize, QImage::Format_ARGB32);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const int index = pixels[y][x];
            image.setPixel(x, y,
                           index < 0
                               ? qRgba(0, 0, 0, 0)
                               : qRgb(kPalette[index][0], kPalette[index][1], kPalette[index][2]));
        }
    return image;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <out.ico> <out.png>\n", argv[0]);
        return 2;
    }
    const TIconPixels pixels = Draw();
    const std::vector<std::uint8_t> ico = IconFile(pixels);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(ico.data()), static_cast<std::streamsize>(ico.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    if (!PngImage(pixels).save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
