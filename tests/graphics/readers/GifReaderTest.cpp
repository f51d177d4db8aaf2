// Animated GIFs: every frame as it shows, from a file whose later frames hold only the rectangles
// that change (Pillow writes them so).
#include <gtest/gtest.h>

#include "platform/graphics/readers/Readers.h"
#include "platform/input/Input.h"
#include "tests/cli/PillowPictures.h"
#include "tests/fixtures/TestSupport.h"

namespace {

TEST(GifFrames, EachFrameIsTheScreenAsItShows) {
    const std::string path = PillowPicturesFolder() + "/anim.gif";
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    const std::vector<std::uint8_t> rgba = ReadBytes(path + ".frames");
    const std::vector<TArgbImage> frames = ReadGif(bytes, true);
    ASSERT_EQ(frames.size(), 3u);
    ASSERT_EQ(rgba.size(), 3u * 128 * 32 * 4);
    for (std::size_t f = 0; f < frames.size(); ++f) {
        ASSERT_EQ(frames[f].width, 128);
        ASSERT_EQ(frames[f].height, 32);
        for (std::size_t i = 0; i < 128 * 32; ++i) {
            const std::uint8_t* p = &rgba[(f * 128 * 32 + i) * 4];
            const std::uint32_t expected = std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 |
                                           std::uint32_t{p[1]} << 8 | p[2];
            ASSERT_EQ(frames[f].pixels[i], expected) << "frame " << f << " pixel " << i;
        }
    }
    EXPECT_EQ(ReadGif(bytes, false).size(), 1u);
    TInkOptions byBrightness;
    byBrightness.threshold = 128;
    const std::vector<TInkGrid> grids = InkGridsOf(path, {}, byBrightness, true, {});
    ASSERT_EQ(grids.size(), 3u);
    EXPECT_NE(grids[0], grids[1]);
    EXPECT_EQ(InkGridsOf(path, {}, {}, false, {}).size(), 1u);
}

}  // namespace
