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

#include "IconDrawing.h"

namespace {

using namespace icon_drawing;

// The sizes an icon theme looks for first.
constexpr std::array<int, 7> kThemeSizes = {16, 24, 32, 48, 64, 128, 256};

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
