// The direct path from a bitmap's palette entries to ink against the general one: decoded
// colours, the composited region and the white rule.
#include "platform/input/BitmapInk.h"

#include <gtest/gtest.h>

#include "core/Exception.h"
#include "core/ink/InkRules.h"
#include "platform/graphics/DibReader.h"
#include "tests/fixtures/BitmapBuilder.h"
#include "tests/fixtures/TestSupport.h"

namespace {

// TColor keeps red in its lowest byte, so 0x0000FF is red, and 0xFFFFFE is white with red one step
// down, at 254: still ink under the white rule.
constexpr TColor kGreyish = 0x808080, kNearWhite = 0xFFFFFE, kRed = 0x0000FF;

// An indexed bitmap of pseudo-random indices below the palette's size, rows as stored.
TBitmapBuilder Indexed(int width, int height, std::uint16_t bitCount, std::vector<TColor> palette,
                       unsigned seed) {
    TBitmapBuilder b;
    b.width = width;
    b.height = height;
    b.bitCount = bitCount;
    b.palette = std::move(palette);
    // A negative height marks rows stored top-down. The sign stays in the bitmap, while the loops
    // and the buffer need the plain count.
    const int rows = height < 0 ? -height : height;
    // Rows are padded to whole 32-bit words: 13 pixels of 1 bit take 4 bytes, 301 take (301 + 31)
    // / 32 * 4 = 40.
    const std::size_t stride = (static_cast<std::size_t>(width) * bitCount + 31) / 32 * 4;
    b.pixels.assign(stride * static_cast<std::size_t>(rows), 0);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            // The palette must not be empty, nor hold more than 2 to the power bitCount entries,
            // or the index would spill into the neighbouring pixel's bits.
            const unsigned index = (seed >> 16) % b.palette.size();
            const std::size_t bit = static_cast<std::size_t>(x) * bitCount;
            // The leftmost pixel takes the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by
            // 0 within the same byte. Or-ing relies on the buffer having been filled with zeros.
            b.pixels[static_cast<std::size_t>(y) * stride + bit / 8] |=
                static_cast<std::uint8_t>(index << (8 - bitCount - bit % 8));
        }
    return b;
}

// What the general path makes of the same file: its grid, grey pixels and edges.
TBitmapInk GeneralInkOf(const std::vector<std::uint8_t>& file, TPanelSize panel,
                        const TInkOptions& options) {
    TLoadOptions keep;
    // The limits reach one pixel past the region's far edge: offset 3 and width 128 give 132. A
    // region wholly above the picture, offset -70 and height 64, would give -5 and is raised to 1.
    keep.keepWidth = std::max(1, options.offsetX + panel.width + 1);
    keep.keepHeight = std::max(1, options.offsetY + panel.height + 1);
    const TDibPixels decoded = DecodeBitmapFile(file, keep);
    TArgbImage picture{decoded.width, decoded.height, {}};
    for (const TColor c : decoded.colours)
        picture.pixels.push_back(0xFF000000u | std::uint32_t{RedOf(c)} << 16 |
                                 std::uint32_t{GreenOf(c)} << 8 | BlueOf(c));
    const TPanelPixels region =
        RegionOf(picture, panel, options.offsetX, options.offsetY, kWhiteRgb);
    TBitmapInk ink{InkGridOf(region, options), picture.width, picture.height};
    for (std::size_t i = 0; i < region.rgb.size(); ++i) {
        ink.pastTheEdges |= region.outside[i] != 0;
        // Grey here is whatever is neither pure white nor pure black, so red counts too. Pixels
        // outside the picture are left out.
        if (!region.outside[i]) ink.grey += region.rgb[i] != kWhiteRgb && region.rgb[i] != 0;
    }
    return ink;
}

TEST(BitmapInk, EveryLayoutRegionAndInversionGivesTheGeneralPathsGrid) {
    const std::vector<TColor> mono = {clWhite, clBlack}, greyMono = {kGreyish, clWhite};
    const std::vector<TColor> four = {clWhite, clBlack, kGreyish, kNearWhite};
    // White stands at indices 2 and 5, so a direct path that took just one entry for white would
    // differ from the general one.
    const std::vector<TColor> many = {clBlack, kRed, clWhite, kNearWhite, kGreyish, clWhite};
    const struct {
        const char* what;
        TBitmapBuilder bitmap;
    } bitmaps[] = {
        {"1 bpp, few pixels", Indexed(13, 5, 1, mono, 1)},
        {"1 bpp, by the byte table", Indexed(301, 40, 1, mono, 2)},
        {"1 bpp, grey entry, top-down", Indexed(131, -70, 1, greyMono, 3)},
        {"2 bpp", Indexed(37, 33, 2, four, 4)},
        {"4 bpp", Indexed(130, 35, 4, many, 5)},
        {"8 bpp", Indexed(129, 31, 8, many, 6)},
        {"24 bpp", TBitmapBuilder::Rgb24(140, 36,
                                         [](int x, int y) {
                                             return (x + y) % 3 == 0 ? clBlack
                                                    : x % 5 == 0     ? kGreyish
                                                                     : clWhite;
                                         })},
        // Runs of white and of black that four pixels at a time may fall in, or across.
        {"24 bpp, runs", TBitmapBuilder::Rgb24(141, 35,
                                               [](int x, int y) {
                                                   // Runs change every six columns: in the top row,
                                                   // columns 0 to 3 are all black, 4 to 7 cross from
                                                   // black to white, and 8 to 11 are all white.
                                                   return (x / 6 + y / 3) % 3 == 0 ? clBlack
                                                          : (x * 7 + y) % 23 == 0  ? kGreyish
                                                                                   : clWhite;
                                               })},
    };
    const struct {
        TPanelSize panel;
        // Column 300 is the last one of the 301-wide bitmap and lies beyond all the others. Offset
        // -70 with 64 rows ends at row -7, so that region never touches a picture.
        int offsetX, offsetY;
    } regions[] = {{{128, 32}, 0, 0}, {{128, 32}, 3, 2},  {{128, 32}, -5, -3},
                   {{13, 7}, 300, 0}, {{1024, 8}, 0, 30}, {{8, 64}, 9, -70}};
    TTempDir folder;
    for (const auto& b : bitmaps) {
        const std::vector<std::uint8_t> file = b.bitmap.File();
        const std::string path = folder / "picture.bmp";
        WriteBytes(path, file);
        for (const auto& r : regions)
            for (const bool invert : {false, true}) {
                // Everything but the offsets and the inversion keeps its default, so the grids
                // agree only if InkGridOf applies the white rule by default.
                TInkOptions options;
                options.offsetX = r.offsetX;
                options.offsetY = r.offsetY;
                options.invert = invert;
                const TBitmapInk direct = WhiteRuleInkOf(path, r.panel, options);
                const TBitmapInk general = GeneralInkOf(file, r.panel, options);
                const std::string where =
                    std::string(b.what) + ", panel " + std::to_string(r.panel.width) + "x" +
                    std::to_string(r.panel.height) + " from " + std::to_string(r.offsetX) + "," +
                    std::to_string(r.offsetY) + (invert ? ", inverted" : "");
                EXPECT_EQ(direct.grid, general.grid) << where;
                EXPECT_EQ(direct.grey, general.grey) << where;
                EXPECT_EQ(direct.pastTheEdges, general.pastTheEdges) << where;
                EXPECT_EQ(direct.pictureWidth, general.pictureWidth) << where;
                EXPECT_EQ(direct.pictureHeight, general.pictureHeight) << where;
            }
    }
}

TEST(BitmapInk, ABadBitmapFailsAsTheWindowSaysIt) {
    TBitmapBuilder bitmap = Indexed(16, 4, 1, {clWhite, clBlack}, 7);
    // Four rows of 4 bytes are cut to the first one, while the height still says 4.
    bitmap.pixels.resize(4);  // the rows run past the end of the file
    TTempDir folder;
    WriteBytes(folder / "bad.bmp", bitmap.File());
    try {
        WhiteRuleInkOf(folder / "bad.bmp", TPanelSize{}, TInkOptions{});
        FAIL() << "no exception";
    } catch (const EInvalidGraphic& error) {
        // The whole message must match, which is why the exception is caught here instead of
        // checking its type alone.
        EXPECT_STREQ(error.what(), std::string(EnglishText(TMessage::BadBitmap)).c_str());
    }
}

}  // namespace
