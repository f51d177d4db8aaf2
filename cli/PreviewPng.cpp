#include "cli/PreviewPng.h"

#include <png.h>

#include <cmath>
#include <csetjmp>

#include "cli/Localisation.h"
#include "core/Exception.h"

namespace {

constexpr TRgb kBlack = {0, 0, 0};
constexpr TRgb kParting = {0x50, 0x50, 0x50};
// Far below PNG's own limits; they keep the row buffer, the time and the file's size sane (a
// 1024 x 1024 panel at zoom 10 is within them).
constexpr std::uint64_t kLargestSide = 1u << 20;
constexpr std::uint64_t kLargestArea = 1u << 27;

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Where the frames go and how large the picture is.
struct TSheet {
    int columns = 1, rows = 1;
    int pitch = 5;                        // a pixel and its gap
    int frameWidth = 0, frameHeight = 0;  // with the gap on their far edges
    std::uint64_t width = 0, height = 0;
};

TSheet SheetOf(const std::vector<TInkGrid>& frames, int zoom) {
    TSheet sheet;
    const auto count = static_cast<int>(frames.size());
    sheet.columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    sheet.rows = (count + sheet.columns - 1) / sheet.columns;
    sheet.pitch = zoom + 1;
    sheet.frameWidth = frames.front().Width() * sheet.pitch + 1;
    sheet.frameHeight = frames.front().Height() * sheet.pitch + 1;
    sheet.width = static_cast<std::uint64_t>(sheet.columns) *
                      static_cast<std::uint64_t>(sheet.frameWidth + 1) -
                  1;
    sheet.height =
        static_cast<std::uint64_t>(sheet.rows) * static_cast<std::uint64_t>(sheet.frameHeight + 1) -
        1;
    return sheet;
}

// The colour of picture point (x, y): the parting line between frames, a gap, or a pixel.
TRgb ColourAt(const std::vector<TInkGrid>& frames, const TSheet& sheet, TRgb lit, int x, int y) {
    const int column = x / (sheet.frameWidth + 1), row = y / (sheet.frameHeight + 1);
    const int inX = x % (sheet.frameWidth + 1), inY = y % (sheet.frameHeight + 1);
    if (inX == sheet.frameWidth || inY == sheet.frameHeight) return kParting;
    const std::size_t index = static_cast<std::size_t>(row * sheet.columns + column);
    if (index >= frames.size()) return kParting;
    if (inX % sheet.pitch == 0 || inY % sheet.pitch == 0) return kBlack;
    return frames[index].At(inX / sheet.pitch, inY / sheet.pitch) ? lit : kBlack;
}

void FillRow(const std::vector<TInkGrid>& frames, const TSheet& sheet, TRgb lit, int y,
             std::vector<png_byte>& row) {
    for (std::size_t x = 0; x < sheet.width; ++x) {
        const TRgb colour = ColourAt(frames, sheet, lit, static_cast<int>(x), y);
        row[3 * x] = colour.red;
        row[3 * x + 1] = colour.green;
        row[3 * x + 2] = colour.blue;
    }
}

// Which picture row a sheet row repeats: the gap, the parting line, or a pixel row of a row of
// frames.
std::uint64_t RowKey(const TSheet& sheet, std::uint64_t y) {
    const std::uint64_t band = static_cast<std::uint64_t>(sheet.frameHeight) + 1;
    const std::uint64_t inY = y % band;
    if (inY == static_cast<std::uint64_t>(sheet.frameHeight)) return ~std::uint64_t{0};
    if (inY % static_cast<std::uint64_t>(sheet.pitch) == 0) return ~std::uint64_t{1};
    return y / band * band + inY / static_cast<std::uint64_t>(sheet.pitch);
}

struct TPngJob {
    const std::vector<TInkGrid>* frames;
    const TSheet* sheet;
    TRgb lit;
    std::vector<png_byte>* row;
    std::string* out;
};

void AppendToOut(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), length);
}

void NoFlush(png_structp) {}

// libpng reports its faults by a long jump, so nothing here has a destructor to skip.
bool WritePng(const TPngJob& job) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, job.out, AppendToOut, NoFlush);
    // Long runs of one colour: the fastest settings already pack them tightly.
    png_set_compression_level(png, 1);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(job.sheet->width),
                 static_cast<png_uint_32>(job.sheet->height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (std::uint64_t y = 0; y < job.sheet->height; ++y) {
        // The zoom rows of a pixel square are alike: each is made once.
        if (RowKey(*job.sheet, y) != RowKey(*job.sheet, y - 1) || y == 0)
            FillRow(*job.frames, *job.sheet, job.lit, static_cast<int>(y), *job.row);
        png_write_row(png, job.row->data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::optional<TRgb> PanelColourNamed(std::string_view name) {
    if (name == "white") return TRgb{0xFF, 0xFF, 0xFF};
    if (name == "blue") return TRgb{0x3C, 0xA0, 0xFF};
    if (name == "yellow") return TRgb{0xFF, 0xD8, 0x00};
    if (name.size() != 7 || name[0] != '#') return std::nullopt;
    int channel[3];
    for (int i = 0; i < 3; ++i) {
        const int high = HexValue(name[1 + 2 * i]), low = HexValue(name[2 + 2 * i]);
        if (high < 0 || low < 0) return std::nullopt;
        channel[i] = high * 16 + low;
    }
    return TRgb{static_cast<std::uint8_t>(channel[0]), static_cast<std::uint8_t>(channel[1]),
                static_cast<std::uint8_t>(channel[2])};
}

std::string PreviewPng(const std::vector<TInkGrid>& frames, TRgb colour, int zoom) {
    if (frames.empty()) throw EWriteError(Tr("the preview picture has no frames"));
    const TSheet sheet = SheetOf(frames, zoom);
    if (sheet.width > kLargestSide || sheet.height > kLargestSide ||
        sheet.width * sheet.height > kLargestArea)
        throw EWriteError(Tr("the preview would be too large a picture; try a smaller --zoom"));
    std::vector<png_byte> row(static_cast<std::size_t>(sheet.width) * 3);
    std::string out;
    if (!WritePng({&frames, &sheet, colour, &row, &out}))
        throw EWriteError(Tr("the preview picture could not be made"));
    return out;
}
