// Writes every form of a program's icon from its drawings, each a pixel grid in the 16 standard
// colours at one size: a Windows icon of the 32 x 32 drawing (for the application object, which
// reads it with our own icon reader), PNGs in the icon theme's sizes and an SVG (for the desktop,
// since icon themes take no .ico).
//
//   make_icon <name> <out.ico> <out-folder> <drawing>...
//       writes <out-folder>/<n>x<n>/<name>.png and <out-folder>/<name>.svg
//
// A drawing is a text file of N lines of N characters: '.' is transparent, a hexadecimal digit
// the palette index. Each theme size is the drawing whose size divides it, the largest of them,
// its pixels made whole squares: a small size gets a drawing made for it instead of a blend of a
// larger one, whose thin strokes and gaps a blend would fill in.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <QImage>

namespace {

// The sizes an icon theme looks for first.
constexpr std::array<int, 7> kThemeSizes = {16, 24, 32, 48, 64, 128, 256};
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

int IndexOf(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c == '.' ? kTransparent : -2;
}

std::optional<TDrawing> ReadDrawing(const std::filesystem::path& path, std::string& why) {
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

void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// One 4-bit image with its AND mask; rows bottom-up, as icons store them.
std::vector<std::uint8_t> IconFile(const TDrawing& drawing) {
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

QColor ColourOf(int index) {
    const auto& colour = kPalette[static_cast<std::size_t>(index)];
    return {colour[0], colour[1], colour[2]};
}

// Each drawing pixel a square of size / drawing.size screen pixels.
QImage PngImage(const TDrawing& drawing, int size) {
    const int scale = size / drawing.size;
    QImage image(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int index = drawing.At(x / scale, y / scale);
            image.setPixelColor(x, y,
                                index == kTransparent ? QColor(Qt::transparent) : ColourOf(index));
        }
    return image;
}

// One rectangle per run of a colour along a row, edges kept crisp at any size.
std::string SvgImage(const TDrawing& drawing) {
    const std::string size = std::to_string(drawing.size);
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
        size + "\" height=\"" + size + "\" viewBox=\"0 0 " + size + " " + size +
        "\" shape-rendering=\"crispEdges\">\n";
    for (int y = 0; y < drawing.size; ++y)
        for (int x = 0; x < drawing.size;) {
            const int colour = drawing.At(x, y);
            int end = x + 1;
            while (end < drawing.size && drawing.At(end, y) == colour) ++end;
            if (colour != kTransparent)
                svg += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
                       "\" width=\"" + std::to_string(end - x) + "\" height=\"1\" fill=\"" +
                       ColourOf(colour).name().toStdString() + "\"/>\n";
            x = end;
        }
    return svg + "</svg>\n";
}

// The largest drawing whose size divides `size`.
const TDrawing* DrawingFor(const std::vector<TDrawing>& drawings, int size) {
    const TDrawing* best = nullptr;
    for (const TDrawing& drawing : drawings)
        if (size % drawing.size == 0 && (!best || drawing.size > best->size)) best = &drawing;
    return best;
}

bool WriteFile(const std::filesystem::path& path, const void* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s <name> <out.ico> <out-folder> <drawing>...\n", argv[0]);
        return 2;
    }
    const std::string name = argv[1];
    std::vector<TDrawing> drawings;
    for (int i = 4; i < argc; ++i) {
        std::string why;
        std::optional<TDrawing> drawing = ReadDrawing(argv[i], why);
        if (!drawing) {
            std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[i], why.c_str());
            return 1;
        }
        drawings.push_back(std::move(*drawing));
    }
    const auto largest =
        std::max_element(drawings.begin(), drawings.end(),
                         [](const TDrawing& a, const TDrawing& b) { return a.size < b.size; });
    const auto iconDrawing =
        std::find_if(drawings.begin(), drawings.end(),
                     [](const TDrawing& drawing) { return drawing.size == kIconFileSize; });
    if (iconDrawing == drawings.end()) {
        std::fprintf(stderr, "%s: no %d x %d drawing for the Windows icon\n", argv[0],
                     kIconFileSize, kIconFileSize);
        return 1;
    }
    const std::vector<std::uint8_t> ico = IconFile(*iconDrawing);
    if (!WriteFile(argv[2], ico.data(), ico.size())) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    const std::filesystem::path folder = argv[3];
    for (const int size : kThemeSizes) {
        const TDrawing* drawing = DrawingFor(drawings, size);
        if (!drawing) {
            std::fprintf(stderr, "%s: no drawing whose size divides %d\n", argv[0], size);
            return 1;
        }
        const std::string sizeName = std::to_string(size) + "x" + std::to_string(size);
        std::error_code error;
        std::filesystem::create_directories(folder / sizeName, error);
        const std::filesystem::path png = folder / sizeName / (name + ".png");
        if (!PngImage(*drawing, size).save(QString::fromStdString(png.string()), "PNG")) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], png.c_str());
            return 1;
        }
    }
    const std::string svg = SvgImage(*largest);
    const std::filesystem::path svgPath = folder / (name + ".svg");
    if (!WriteFile(svgPath, svg.data(), svg.size())) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], svgPath.c_str());
        return 1;
    }
    return 0;
}
