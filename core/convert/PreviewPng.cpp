#include "core/convert/PreviewPng.h"

#include <png.h>

#include <csetjmp>
#include <functional>
#include <span>

#include "core/Exception.h"
#include "core/convert/Localisation.h"

namespace {

// Far below PNG's own limits; they keep the row buffer, the time and the file's size sane (a
// 1024 x 1024 panel at zoom 10 is within them).
constexpr std::uint64_t kLargestSide = 1u << 20;
constexpr std::uint64_t kLargestArea = 1u << 27;

struct TPngJob {
    const TPanelSheet* sheet;
    std::function<void(std::uint64_t y, std::span<std::uint8_t> row)> rowOf;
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
        if (y == 0 || PanelRowKey(*job.sheet, y) != PanelRowKey(*job.sheet, y - 1))
            job.rowOf(y, *job.row);
        png_write_row(png, job.row->data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The sheet's picture, its rows as `rowOf` makes them.
template <typename TFrame, typename TRowOf>
std::string SheetPng(const std::vector<TFrame>& frames, const TPanelLook& look, TRowOf rowOf) {
    if (frames.empty()) throw EWriteError(Tr("the preview picture has no frames"));
    const TPanelSheet sheet = PanelSheetOf(frames, look);
    if (sheet.width > kLargestSide || sheet.height > kLargestSide ||
        sheet.width * sheet.height > kLargestArea)
        throw EWriteError(Tr("the preview would be too large a picture; try a smaller --zoom"));
    std::vector<png_byte> row(static_cast<std::size_t>(sheet.width) * 3);
    std::string out;
    const auto rowOfSheet = [&](std::uint64_t y, std::span<std::uint8_t> into) {
        rowOf(sheet, y, into);
    };
    if (!WritePng({&sheet, rowOfSheet, &row, &out}))
        throw EWriteError(Tr("the preview picture could not be made"));
    return out;
}

}  // namespace

std::string PreviewPng(const std::vector<TInkGrid>& frames, TRgb colour, int zoom, int gap) {
    return SheetPng(frames, {colour, zoom, gap},
                    [&](const TPanelSheet& sheet, std::uint64_t y, std::span<std::uint8_t> row) {
                        PanelPictureRow(frames, sheet, colour, y, row);
                    });
}

std::string PreviewPng(const std::vector<TLitFrame>& frames, int zoom, int gap) {
    return SheetPng(frames, {{}, zoom, gap},
                    [&](const TPanelSheet& sheet, std::uint64_t y, std::span<std::uint8_t> row) {
                        PanelPictureRow(frames, sheet, y, row);
                    });
}
