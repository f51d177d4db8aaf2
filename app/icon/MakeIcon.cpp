// Draws the program's icon, 32 x 32 in the 16 standard colours, and writes every form of it from
// that one drawing: a Windows icon (for the application object, which reads it with our own icon
// reader), PNGs in the icon theme's sizes and an SVG (for the desktop, since icon themes take no
// .ico).
//
//   make_icon <out.ico> <out-folder>     writes <out-folder>/<n>x<n>/oledcoe.png and oledcoe.svg

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <QImage>
#include <QPainter>

namespace {

constexpr int kSize = 32;
// The sizes an icon theme looks for first.
constexpr std::array<int, 7> kThemeSizes = {16, 24, 32, 48, 64, 128, 256};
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

QColor ColourOf(int index) { return {kPalette[index][0], kPalette[index][1], kPalette[index][2]}; }

// Each icon pixel a square of size / 32: sharp at the whole multiples, blended where the size is
// smaller or between them.
QImage PngImage(const TIconPixels& pixels, int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal scale = static_cast<qreal>(size) / kSize;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (pixels[y][x] != kTransparent)
                painter.fillRect(QRectF(x * scale, y * scale, scale, scale),
                                 ColourOf(pixels[y][x]));
    painter.end();
    return image;
}

// One rectangle per run of a colour along a row, edges kept crisp at any size.
std::string SvgImage(const TIconPixels& pixels) {
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" "
        "viewBox=\"0 0 32 32\" shape-rendering=\"crispEdges\">\n";
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize;) {
            const int colour = pixels[y][x];
            int end = x + 1;
            while (end < kSize && pixels[y][end] == colour) ++end;
            if (colour != kTransparent)
                svg += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
                       "\" width=\"" + std::to_string(end - x) + "\" height=\"1\" fill=\"" +
                       ColourOf(colour).name().toStdString() + "\"/>\n";
            x = end;
        }
    return svg + "</svg>\n";
}

bool WriteFile(const std::filesystem::path& path, const void* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <out.ico> <out-folder>\n", argv[0]);
        return 2;
    }
    const TIconPixels pixels = Draw();
    const std::vector<std::uint8_t> ico = IconFile(pixels);
    if (!WriteFile(argv[1], ico.data(), ico.size())) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    const std::filesystem::path folder = argv[2];
    for (const int size : kThemeSizes) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        std::error_code error;
        std::filesystem::create_directories(folder / name, error);
        const std::filesystem::path png = folder / name / "oledcoe.png";
        if (!PngImage(pixels, size).save(QString::fromStdString(png.string()), "PNG")) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], png.c_str());
            return 1;
        }
    }
    const std::string svg = SvgImage(pixels);
    const std::filesystem::path svgPath = folder / "oledcoe.svg";
    if (!WriteFile(svgPath, svg.data(), svg.size())) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], svgPath.c_str());
        return 1;
    }
    return 0;
}
