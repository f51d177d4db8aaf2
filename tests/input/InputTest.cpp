// The input stage's word about a picture: what the grey-pixel warning counts, whichever reader
// the picture goes through.
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include "tests/fixtures/BitmapBuilder.h"
#include "tests/fixtures/TestSupport.h"
#include "tests/graphics/readers/PictureBuilders.h"

namespace {

// The warnings InkGridsOf gives for the picture, by kind and count.
std::vector<std::pair<TWarningKind, long>> WarningsOf(const std::string& path, TPanelSize panel,
                                                      const TInkOptions& options = {},
                                                      bool allFrames = false) {
    std::vector<std::pair<TWarningKind, long>> warnings;
    InkGridsOf(path, panel, options, allFrames, [&](const TWarning& warning) {
        warnings.emplace_back(warning.kind, warning.count);
    });
    return warnings;
}

// 0xRRGGBB grey levels of one row, as a 24-bit bitmap, an RGB PNG and a GIF.
void WritePictures(const TTempDir& folder, const std::vector<std::uint8_t>& levels) {
    const int width = static_cast<int>(levels.size());
    WriteBytes(folder / "row.bmp", TBitmapBuilder::Rgb24(width, 1, [&](int x, int) {
                                       const TColor g = levels[static_cast<std::size_t>(x)];
                                       return static_cast<TColor>(g | g << 8 | g << 16);
                                   }).File());
    std::vector<std::uint8_t> samples, indices;
    std::vector<std::uint32_t> colours;
    for (const std::uint8_t g : levels) {
        samples.insert(samples.end(), {g, g, g});
        indices.push_back(static_cast<std::uint8_t>(colours.size()));
        colours.push_back(std::uint32_t{g} * 0x010101u);
    }
    WriteBytes(folder / "row.png", pictures::PngFile(width, 1, 2, samples));
    WriteBytes(folder / "row.gif",
               pictures::GifFile(width, 1, colours, {{0, 0, width, 1, indices}}));
}

TEST(InputWarnings, GreyPixelsAreThoseNeitherWhiteNorBlackInEveryKind) {
    const struct {
        const char* what;
        std::vector<std::uint8_t> levels;
        long grey;  // 0: no warning
    } rows[] = {
        {"black and white only", {0, 255, 0, 0, 255, 0, 0, 0}, 0},
        {"mostly black, one mid grey, one next to black, one next to white",
         {0, 0, 0, 0, 0, 128, 1, 254},
         3},
        {"all black", {0, 0, 0, 0, 0, 0, 0, 0}, 0},
    };
    TTempDir folder;
    for (const auto& row : rows) {
        WritePictures(folder, row.levels);
        const TPanelSize panel{static_cast<int>(row.levels.size()), 1};
        for (const char* name : {"row.bmp", "row.png", "row.gif"}) {
            SCOPED_TRACE(std::string(row.what) + ", " + name);
            std::vector<std::pair<TWarningKind, long>> expected;
            if (row.grey > 0) expected.emplace_back(TWarningKind::GreyAsInk, row.grey);
            EXPECT_EQ(WarningsOf(folder / name, panel), expected);
        }
    }
}

}  // namespace
