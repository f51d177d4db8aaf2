// Animated GIFs: every frame as it shows, from a file whose later frames hold only the rectangles
// that change (Pillow writes them so).
#include <gtest/gtest.h>

#include "platform/graphics/readers/Readers.h"
#include "platform/input/Input.h"
#include "tests/cli/PillowPictures.h"
#include "tests/fixtures/TestSupport.h"
#include "tests/graphics/readers/PictureBuilders.h"

namespace {

// The .frames file holds the expected pictures as plain RGBA bytes, one whole 128 x 32 screen
// after another. Each frame read has to be a full screen too, even where the GIF stores a smaller
// rectangle.
TEST(GifFrames, EachFrameIsTheScreenAsItShows) {
    const std::string path = PillowPicturesFolder() + "/anim.gif";
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    const std::vector<std::uint8_t> rgba = ReadBytes(path + ".frames");
    const std::vector<TArgbImage> frames = ReadGif(bytes, true);
    // These sizes are asserted, not just expected, because the loops below index both vectors by
    // them.
    ASSERT_EQ(frames.size(), 3u);
    ASSERT_EQ(rgba.size(), 3u * 128 * 32 * 4);
    for (std::size_t f = 0; f < frames.size(); ++f) {
        ASSERT_EQ(frames[f].width, 128);
        ASSERT_EQ(frames[f].height, 32);
        for (std::size_t i = 0; i < 128 * 32; ++i) {
            // Four bytes a pixel and 4096 pixels a frame: frame 1, pixel 0 starts at byte 4096 * 4
            // = 16384.
            const std::uint8_t* p = &rgba[(f * 128 * 32 + i) * 4];
            const std::uint32_t expected = std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 |
                                           std::uint32_t{p[1]} << 8 | p[2];
            // Stops at the first wrong pixel; otherwise one shifted frame could report thousands
            // of them.
            ASSERT_EQ(frames[f].pixels[i], expected) << "frame " << f << " pixel " << i;
        }
    }
    // With false the reader gives one image of the same three-frame file. InkGridsOf is held to
    // the same rule below.
    EXPECT_EQ(ReadGif(bytes, false).size(), 1u);
    TInkOptions byBrightness;
    byBrightness.threshold = 128;
    const std::vector<TInkGrid> grids = InkGridsOf(path, {}, byBrightness, true, {});
    ASSERT_EQ(grids.size(), 3u);
    // Guards against one frame being repeated: three grids of the first picture would still pass
    // the size check.
    EXPECT_NE(grids[0], grids[1]);
    EXPECT_EQ(InkGridsOf(path, {}, {}, false, {}).size(), 1u);
}

// The control extension's transparent index (its last byte, not the delay before it) and each
// disposal method, frame by frame on a 4 x 1 screen.
TEST(GifFrames, TransparencyAndDisposalAsTheControlExtensionSays) {
    using pictures::TGifFrame;
    constexpr std::uint32_t kWhite = 0xFFFFFFFF, kBlack = 0xFF000000, kRed = 0xFFFF0000,
                            kBlue = 0xFF0000FF, kClear = 0;
    // The frames' indices point into this table, so {0, 1, 2, 3} reads white, black, red, blue.
    // The table has no alpha; clear pixels come from the transparent index or from disposal.
    const std::vector<std::uint32_t> colours = {0xFFFFFF, 0x000000, 0xFF0000, 0x0000FF};
    const TGifFrame allBlue{0, 0, 4, 1, {3, 3, 3, 3}};
    // Paints columns 1 and 2 black, with no transparent index, over the blue of the frame before.
    const auto middle = [](int disposal) { return TGifFrame{1, 0, 2, 1, {1, 1}, -1, disposal}; };
    // Touches column 3 alone, so columns 1 and 2 of the third picture show what the middle frame's
    // disposal left there.
    const TGifFrame lastRed{3, 0, 1, 1, {2}};
    // The delays are picked so that a mix-up of control bytes shows. A delay of 1 read as the
    // transparent index would clear black instead of red. A delay of 259 is stored as 3 and 1, and
    // a 3 taken for the index would clear the blue pixel, though that frame has no transparency.
    const struct {
        const char* what;
        std::vector<TGifFrame> frames;
        std::vector<std::vector<std::uint32_t>> shown;
    } rows[] = {
        {"transparent index 2 with a delay of 1",
         {{0, 0, 4, 1, {0, 1, 2, 3}, 2, 0, 1}},
         {{kWhite, kBlack, kClear, kBlue}}},
        {"transparent index 0 with a delay of 3, over black",
         {{0, 0, 4, 1, {1, 1, 1, 1}}, {0, 0, 4, 1, {2, 0, 3, 0}, 0, 0, 3}},
         {{kBlack, kBlack, kBlack, kBlack}, {kRed, kBlack, kBlue, kBlack}}},
        {"a delay of 259 (low byte 3) and no transparency",
         {{0, 0, 4, 1, {0, 1, 2, 3}, -1, 0, 259}},
         {{kWhite, kBlack, kRed, kBlue}}},
        {"disposal 1 keeps the frame",
         {allBlue, middle(1), lastRed},
         {{kBlue, kBlue, kBlue, kBlue},
          {kBlue, kBlack, kBlack, kBlue},
          {kBlue, kBlack, kBlack, kRed}}},
        {"disposal 2 clears the frame's rectangle to transparent",
         {allBlue, middle(2), lastRed},
         {{kBlue, kBlue, kBlue, kBlue},
          {kBlue, kBlack, kBlack, kBlue},
          {kBlue, kClear, kClear, kRed}}},
        {"disposal 3 restores what was before the frame",
         {allBlue, middle(3), lastRed},
         {{kBlue, kBlue, kBlue, kBlue},
          {kBlue, kBlack, kBlack, kBlue},
          {kBlue, kBlue, kBlue, kRed}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::vector<std::uint8_t> gif = pictures::GifFile(4, 1, colours, row.frames);
        const std::vector<TArgbImage> frames = ReadGif(gif, true);
        // The loop indexes the expected pictures by the frames read, so a surplus frame has to
        // stop the test here.
        ASSERT_EQ(frames.size(), row.shown.size());
        for (std::size_t f = 0; f < frames.size(); ++f)
            EXPECT_EQ(frames[f].pixels, row.shown[f]) << "frame " << f;
    }
}

}  // namespace
