// The input stage's word about a picture: what the grey-pixel warning counts, whichever reader
// the picture goes through.
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include "core/Exception.h"
#include "core/ink/Fit.h"
#include "core/ink/Region.h"
#include "platform/graphics/readers/Readers.h"

#include "tests/fixtures/BitmapBuilder.h"
#include "tests/fixtures/TestSupport.h"
#include "tests/graphics/readers/PictureBuilders.h"

namespace {

// The warnings InkGridsOf gives for the picture, by kind and count.
std::vector<std::pair<TWarningKind, long>> WarningsOf(const std::string& path, TPanelSize panel,
                                                      const TInkOptions& options = {},
                                                      bool allFrames = false) {
    std::vector<std::pair<TWarningKind, long>> warnings;
    // The grids are thrown away and only what reaches the callback is kept, in the order it came.
    // Comparing the whole list with an expected one therefore also fails on a warning too many or
    // out of order.
    InkGridsOf(path, panel, options, allFrames, [&](const TWarning& warning) {
        warnings.emplace_back(warning.kind, warning.count);
    });
    return warnings;
}

// 0xRRGGBB grey levels of one row, as a 24-bit bitmap, an RGB PNG and a GIF.
void WritePictures(const TTempDir& folder, const std::vector<std::uint8_t>& levels) {
    // The picture is one row high, so the number of levels is its width. The three file names are
    // the same on every call, and a later call in the same folder replaces the earlier pictures.
    const int width = static_cast<int>(levels.size());
    WriteBytes(folder / "row.bmp", TBitmapBuilder::Rgb24(width, 1, [&](int x, int) {
                                       const TColor g = levels[static_cast<std::size_t>(x)];
                                       // The level goes into all three bytes, so the order of the
                                       // channels cannot matter: 0x80 becomes 0x808080.
                                       return static_cast<TColor>(g | g << 8 | g << 16);
                                   }).File());
    std::vector<std::uint8_t> samples, indices;
    std::vector<std::uint32_t> colours;
    for (const std::uint8_t g : levels) {
        samples.insert(samples.end(), {g, g, g});
        // The index is the palette's size before this pixel's colour is added, so each pixel has
        // an entry of its own even when levels repeat: 0, 255, 0 gives the indices 0, 1, 2. The
        // cast to a byte limits a row to 256 pixels.
        indices.push_back(static_cast<std::uint8_t>(colours.size()));
        colours.push_back(std::uint32_t{g} * 0x010101u);
    }
    // Colour type 2 is PNG's RGB without alpha, which is why three samples were stored for each
    // pixel.
    WriteBytes(folder / "row.png", pictures::PngFile(width, 1, 2, samples));
    WriteBytes(folder / "row.gif",
               pictures::GifFile(width, 1, colours, {{0, 0, width, 1, indices}}));
}

// Writes each row of levels in the three formats and expects the same warning from each reader.
// Black and white are meant exactly: in the second row 128, 1 and 254 count, which makes 3, though
// 1 and 254 look black and white to the eye.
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
        // The panel has the picture's own size, so no pixel is cut off and none is filled in
        // around it.
        const TPanelSize panel{static_cast<int>(row.levels.size()), 1};
        for (const char* name : {"row.bmp", "row.png", "row.gif"}) {
            SCOPED_TRACE(std::string(row.what) + ", " + name);
            // Where nothing is grey the expected list stays empty: there must be no warning at
            // all, not one with a count of 0.
            std::vector<std::pair<TWarningKind, long>> expected;
            if (row.grey > 0) expected.emplace_back(TWarningKind::GreyAsInk, row.grey);
            EXPECT_EQ(WarningsOf(folder / name, panel), expected);
        }
    }
}

// A picture kept decoded (the studio's) and its region converted again are warned of as the file
// read by the panel is, and the same pixel budget refuses it.
TEST(InputWarnings, APictureKeptDecodedIsWarnedOfAsItsFile) {
    TTempDir folder;
    WritePictures(folder, {0, 0, 128, 255, 1, 254, 255, 0});
    // Narrower and taller than the 8 x 1 picture. With no offset the panel shows the levels 0, 0,
    // 128, 255, 1, 254, the last two are cut off, and seven rows lie below the picture.
    const TPanelSize panel{6, 8};
    for (const TInkOptions& options :
         {TInkOptions{}, TInkOptions{128}, TInkOptions{{}, true, TDither::None, false, 2, 0}}) {
        for (const char* name : {"row.bmp", "row.png", "row.gif"}) {
            const std::string path = folder / name;
            const std::vector<TArgbImage> frames = DecodedPicture(path);
            // Has to stop the test, as front() below needs a frame to be there.
            ASSERT_EQ(frames.size(), 1u) << name;
            const TPanelPixels region =
                RegionOf(frames.front(), panel, options.offsetX, options.offsetY, kWhiteRgb);
            // Takes the steps one by one, from the decoded picture to its region, the region's ink
            // grid and the warnings. White is passed for what lies beyond the picture, and the
            // options must be the same ones the file is read with below, or the two lists could
            // differ for that reason alone.
            std::vector<std::pair<TWarningKind, long>> kept;
            for (const TWarning& warning : WarningsOfRegion(
                     frames.front(), region, InkGridOf(region, options), panel, options))
                kept.emplace_back(warning.kind, warning.count);
            // Both sides are computed, so this shows only that the two ways agree; the counts
            // themselves are checked against written numbers in the test above.
            EXPECT_EQ(kept, WarningsOf(path, panel, options)) << name;
        }
    }
    try {
        // The budget is one less than the picture's 8 x 1 pixels, so it has to be refused by its
        // size and not by anything in the file.
        DecodedPicture(folder / "row.png", 7);
        ADD_FAILURE() << "an 8-pixel picture decoded under a budget of 7";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Id(), TMessage::PictureTooLarge);
    }
}

// Runs each file three ways: the first frame alone, all frames, and the first frame alone but
// quiet. Only the first way may warn, and only when the file holds more than one frame.
TEST(InputWarnings, AnAnimationConvertedWithoutFramesSaysHowManyItHolds) {
    const pictures::TApngFrame red{0, 0, 1, 1, 0, 0, {255, 0, 0, 255}};
    // Index 1 is black in the two-colour palettes below, where white comes first.
    const pictures::TGifFrame black{0, 0, 1, 1, {1}};
    const struct {
        const char* name;
        std::vector<std::uint8_t> file;
        long frames;
    } rows[] = {
        {"three.gif", pictures::GifFile(1, 1, {0xFFFFFF, 0}, {black, black, black}), 3},
        {"one.gif", pictures::GifFile(1, 1, {0xFFFFFF, 0}, {black}), 1},
        {"two.png", pictures::ApngFile(1, 1, {red, red}), 2},
        {"one-frame.png", pictures::ApngFile(1, 1, {red}), 1},
        {"plain.png", pictures::PngFile(1, 1, 0, {0}), 1},
    };
    TTempDir folder;
    TInkOptions options;
    // Red is neither black nor white. With a threshold set, the lists expected below hold nothing
    // about grey pixels, so the frame count can be checked alone.
    options.threshold = 128;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WriteBytes(folder / row.name, row.file);
        std::vector<std::pair<TWarningKind, long>> expected;
        // The count is of all the frames in the file, not of those left out: three.gif gives 3,
        // not 2.
        if (row.frames > 1) expected.emplace_back(TWarningKind::FirstFrameOnly, row.frames);
        EXPECT_EQ(WarningsOf(folder / row.name, {1, 1}, options), expected);
        // With all frames asked for nothing is left out, so there is nothing to tell, and the next
        // check wants one grid for each frame.
        EXPECT_TRUE(WarningsOf(folder / row.name, {1, 1}, options, true).empty());
        EXPECT_EQ(InkGridsOf(folder / row.name, {1, 1}, options, true, {}).size(),
                  static_cast<std::size_t>(row.frames));
        options.quiet = true;
        // The same call as the first one, now silent. The flag is put back afterwards because the
        // rows share these options.
        EXPECT_TRUE(WarningsOf(folder / row.name, {1, 1}, options).empty());
        options.quiet = false;
    }
}

// A 24 x 16 JPEG, black in its top-left 8 x 8 block and white elsewhere, shown on a 24 x 24 panel
// as stored or turned by its EXIF orientation.
TEST(InputWarnings, AJpegsExifOrientationIsToldOrAppliedOnRequest) {
    // JPEG codes in blocks of 8 x 8 pixels. The black square fills exactly one of them, so each
    // block is of one colour and the lossy coding leaves no blurred edge that could tip a pixel
    // over the threshold.
    std::vector<std::uint32_t> rgb(24 * 16, 0xFFFFFF);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) rgb[static_cast<std::size_t>(y * 24 + x)] = 0;
    // Where the black block lands for each EXIF orientation. Orientation 6 is a quarter turn
    // clockwise that takes the stored pixel (x, y) to (15 - y, x), so columns 0 to 7 and rows 0 to
    // 7 become columns 8 to 15 and rows 0 to 7: blackX 8, blackY 0. From 5 on, width and height
    // change places. Orientation 6 is there in both byte orders.
    const struct {
        int orientation;
        bool bigEndian;
        int width, height, blackX, blackY;  // as shown
    } rows[] = {
        {1, false, 24, 16, 0, 0}, {2, false, 24, 16, 16, 0}, {3, true, 24, 16, 16, 8},
        {4, false, 24, 16, 0, 8}, {5, false, 16, 24, 0, 0},  {6, true, 16, 24, 8, 0},
        {6, false, 16, 24, 8, 0}, {7, false, 16, 24, 8, 16}, {8, true, 16, 24, 0, 16},
    };
    TTempDir folder;
    TInkOptions options;
    options.threshold = 128;
    // Large enough for the picture lying, 24 x 16, and standing, 16 x 24, so one panel serves
    // every row.
    const TPanelSize panel{24, 24};
    // Ink where the black block shows; beyond the picture, the white background's blank.
    const auto inkAt = [](int blackX, int blackY) {
        // Captures by value, since the returned function outlives the two parameters.
        return [=](int x, int y) {
            return x >= blackX && x < blackX + 8 && y >= blackY && y < blackY + 8;
        };
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("orientation " + std::to_string(row.orientation) +
                     (row.bigEndian ? ", big-endian" : ""));
        const std::string path = folder / "turned.jpg";
        WriteBytes(path, pictures::JpegFile(24, 16, rgb, row.orientation, row.bigEndian));
        std::vector<std::pair<TWarningKind, long>> expected;
        // Orientation 1 is the picture as stored, so there is nothing to tell. For the others the
        // warning's count carries the orientation's number, not a number of pixels.
        if (row.orientation != 1)
            expected.emplace_back(TWarningKind::OrientationNotApplied, row.orientation);
        EXPECT_EQ(WarningsOf(path, panel, options), expected);
        // Without the last argument the picture stays as stored and the block is expected at 0, 0
        // whatever the orientation says. Only the second call, with true at the end, turns it.
        const auto stored = InkGridsOf(path, panel, options, false, {}).front();
        const auto turned =
            InkGridsOf(path, panel, options, false, {}, kDefaultMaxPixels, true).front();
        const auto storedInk = inkAt(0, 0), turnedInk = inkAt(row.blackX, row.blackY);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                // Stops at the first wrong pixel, which keeps one misplaced block from printing
                // hundreds of failures.
                ASSERT_EQ(stored.At(x, y), storedInk(x, y)) << x << "," << y;
                ASSERT_EQ(turned.At(x, y), turnedInk(x, y)) << x << "," << y;
            }
        // Regions across the blocks: the decoder's window is the stored part that turns into
        // each.
        for (const auto& [offsetX, offsetY] : {std::pair{4, 4}, {12, 12}, {4, 12}}) {
            // The offsets 4 and 12 are not multiples of 8, so each 8 x 8 region cuts through
            // blocks both ways. For orientation 3 the black starts at 16, 8; the region from 12,
            // 12 must then show it in its columns 4 to 7 and rows 0 to 3, with blank below, where
            // the picture ends at row 16.
            TInkOptions inside = options;
            inside.offsetX = offsetX, inside.offsetY = offsetY;
            const auto part =
                InkGridsOf(path, {8, 8}, inside, false, {}, kDefaultMaxPixels, true).front();
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    ASSERT_EQ(part.At(x, y), turnedInk(x + offsetX, y + offsetY))
                        << x << "," << y << " from " << offsetX << "," << offsetY;
        }
        // Fitted, as the same picture stored turned.
        std::vector<std::uint32_t> shown(static_cast<std::size_t>(row.width * row.height),
                                         0xFFFFFF);
        // Draws the picture already turned, with no orientation to apply. For orientation 8, 16
        // wide with the block at 0, 16, the first black pixel is at 16 * 16 + 0 = 256.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                shown[static_cast<std::size_t>((row.blackY + y) * row.width + row.blackX + x)] = 0;
        WriteBytes(folder / "shown.jpg", pictures::JpegFile(row.width, row.height, shown));
        TInkOptions fitted = options;
        fitted.fit = true;
        // Compares whole grids, so the fitting must work from the turned width and height; fitting
        // the stored shape and turning afterwards would give a different size on the panel for
        // orientations 5 to 8.
        EXPECT_EQ(InkGridsOf(path, panel, fitted, false, {}, kDefaultMaxPixels, true).front(),
                  InkGridsOf(folder / "shown.jpg", panel, fitted, false, {}).front());
    }
}

}  // namespace

namespace {

// Each frame of an animation as it shows, kept whole.
std::vector<TArgbImage> WholeFramesOf(const std::vector<std::uint8_t>& bytes, bool gif) {
    class TFrames : public TWholeImageSink {
    public:
        // Called as each frame ends. The base's End goes first, while the image is still in the
        // sink, and only then is it moved to the list.
        void End() override {
            TWholeImageSink::End();
            frames.push_back(std::move(image));
        }
        std::vector<TArgbImage> frames;
    } sink;
    if (gif)
        ReadGifInto(bytes, sink, true);
    else
        ReadApngInto(bytes, sink);
    // The move has to be spelled out: a member of a local object is not moved by a plain return,
    // and every frame would be copied.
    return std::move(sink.frames);
}

// Palette indices from 0 to colours - 1, repeatable and different for another seed: x 2, y 1, seed
// 1 of 4 colours gives (14 + 3 + 1) % 4 = 2. More than 256 colours would not fit the byte.
std::vector<std::uint8_t> Pattern(int width, int height, int colours, int seed) {
    std::vector<std::uint8_t> indices;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            indices.push_back(static_cast<std::uint8_t>((x * 7 + y * 3 + seed) % colours));
    return indices;
}

std::vector<std::uint8_t> RgbaPattern(int width, int height, int seed) {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Grows past 255 in larger pictures, and the casts below keep the low byte only. As y
            // adds multiples of 5, the alpha chosen from v % 5 stays the same down a column and
            // changes along the row.
            const int v = x * 13 + y * 5 + seed;
            // Opaque, clear and in between, so that laying over mixes colours.
            const int alpha = (v % 5 == 0) ? 0 : (v % 5 == 1) ? 128 : 255;
            rgba.insert(rgba.end(),
                        {static_cast<std::uint8_t>(v * 3), static_cast<std::uint8_t>(v),
                         static_cast<std::uint8_t>(255 - v), static_cast<std::uint8_t>(alpha)});
        }
    return rgba;
}

}  // namespace

// Fitted, an animation's frames after the first reach the fitter as their rectangles' changes;
// every frame must still be the whole frame fitted, through every disposal and blend, shrunk and
// enlarged; and the region of each, read from a screen of slots, the whole frame's region.
TEST(InputAnimations, FittedFramesAreTheWholeFramesFitted) {
    const std::vector<std::uint32_t> colours = {0x000000, 0xFFFFFF, 0x808080, 0xC04020};
    std::vector<std::uint32_t> many;
    // The 256 colours all differ: their lowest byte alone, 3i + 7 modulo 256, takes each value
    // once.
    for (std::uint32_t i = 0; i < 256; ++i) many.push_back(i * 0x010203u + 7);
    const auto gifFrames = [&](int w, int h) {
        // Places and sizes are fractions of the picture, so one list serves all three sizes; at
        // 300 x 90 the second frame is 100 x 30 at 30, 15. Each Pattern must be given the same
        // width and height as its rectangle, or the indices would not fill it. Rectangles overlap,
        // so a wrongly disposed frame shows in those after it.
        return std::vector<pictures::TGifFrame>{
            {0, 0, w, h, Pattern(w, h, 4, 0), -1, 1},
            {w / 10, h / 6, w / 3, h / 3, Pattern(w / 3, h / 3, 4, 1), 2, 2},
            {w / 2, h / 3, w / 4, h / 2, Pattern(w / 4, h / 2, 4, 2), -1, 3},
            {1, h / 2, w / 2, h / 3, Pattern(w / 2, h / 3, 4, 3), 0, 0},
            {w - w / 5, 0, w / 5, h, Pattern(w / 5, h, 4, 1), 3, 2},
            {w / 3, h / 4, w / 3, h / 2, Pattern(w / 3, h / 2, 4, 2), 1, 0},
            // More colours than a screen of slots holds: from here on, one of colours.
            {w / 4, h / 5, w / 2, h / 2, Pattern(w / 2, h / 2, 256, 0), 7, 3, 0, many},
            {0, 0, w / 2, h / 2, Pattern(w / 2, h / 2, 4, 1), -1, 2},
        };
    };
    const auto apngFrames = [&](int w, int h) {
        // The two numbers before the pixels are APNG's disposal, 0 to 2, and blend, 0 or 1. The
        // first frame covers the whole picture, and the later ones lay partly clear pixels over
        // it.
        return std::vector<pictures::TApngFrame>{
            {0, 0, w, h, 0, 0, RgbaPattern(w, h, 0)},
            {w / 10, h / 6, w / 3, h / 3, 1, 1, RgbaPattern(w / 3, h / 3, 1)},
            {w / 2, h / 3, w / 4, h / 2, 2, 1, RgbaPattern(w / 4, h / 2, 2)},
            {1, h / 2, w / 2, h / 3, 0, 0, RgbaPattern(w / 2, h / 3, 3)},
            {w - w / 5, 0, w / 5, h, 2, 1, RgbaPattern(w / 5, h, 4)},
            {w / 3, h / 4, w / 3, h / 2, 0, 1, RgbaPattern(w / 3, h / 2, 5)},
        };
    };
    const TPanelSize panel{128, 32};
    // The first size is larger than the panel both ways, the second is narrower but much taller,
    // and the third is smaller both ways and can grow 3.2 times, to exactly 128 x 32.
    for (const auto& [width, height] : {std::pair{300, 90}, {97, 200}, {40, 10}}) {
        for (const bool gif : {true, false}) {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) +
                         (gif ? " GIF" : " APNG"));
            const std::vector<std::uint8_t> bytes =
                gif ? pictures::GifFile(width, height, colours, gifFrames(width, height))
                    : pictures::ApngFile(width, height, apngFrames(width, height));
            for (const bool black : {false, true}) {
                TInkOptions options;
                options.fit = true;
                options.blackBackground = black;
                const std::uint32_t background = black ? 0 : kWhiteRgb;
                const std::vector<TPanelPixels> fitted =
                    PanelPixelsOf(TPictureBytes{bytes, gif ? TPictureKind::Gif : TPictureKind::Png},
                                  panel, options, true, {});
                // The expected side: each frame is read complete and then fitted alone, so it does
                // not depend on how changes between frames are carried over.
                const std::vector<TArgbImage> whole = WholeFramesOf(bytes, gif);
                // Must hold before the loop, which indexes both lists by the same number.
                ASSERT_EQ(fitted.size(), whole.size());
                for (std::size_t i = 0; i < whole.size(); ++i)
                    EXPECT_EQ(fitted[i].rgb, FittedInto(whole[i], panel, background).rgb)
                        << "frame " << i << (black ? " on black" : " on white");
                options.fit = false;
                // At 300 x 90 the region starts at 60, 12 and lies inside the picture. At 40 x 10
                // it starts at 8, 1, so only 32 x 9 pixels of it are picture and the rest is
                // background.
                options.offsetX = width / 5, options.offsetY = height / 7;
                const std::vector<TPanelPixels> regions =
                    PanelPixelsOf(TPictureBytes{bytes, gif ? TPictureKind::Gif : TPictureKind::Png},
                                  panel, options, true, {});
                ASSERT_EQ(regions.size(), whole.size());
                for (std::size_t i = 0; i < whole.size(); ++i)
                    EXPECT_EQ(
                        regions[i].rgb,
                        RegionOf(whole[i], panel, options.offsetX, options.offsetY, background).rgb)
                        << "frame " << i << "'s region" << (black ? " on black" : " on white");
            }
        }
    }
}

// --max-frames: an animation read whole with more frames is refused, naming the limit; the
// first frame alone, or a limit it keeps to, reads.
TEST(InputAnimations, AnAnimationAboveTheFrameLimitIsRefused) {
    std::vector<pictures::TGifFrame> gifFrames;
    std::vector<pictures::TApngFrame> apngFrames;
    // The first frame is the PNG's default image, of the picture's size.
    apngFrames.push_back({0, 0, 8, 2, 0, 0, std::vector<std::uint8_t>(8 * 2 * 4, 255)});
    for (int i = 0; i < 5; ++i) {
        gifFrames.push_back({i, 0, 1, 1, {static_cast<std::uint8_t>(i % 2)}});
        // The full-size image already stands for frame 0, so only four small frames are added and
        // both files hold five.
        if (i > 0) apngFrames.push_back({i, 0, 1, 1, 0, 0, {0, 0, 0, 255}});
    }
    const std::vector<std::uint8_t> gif = pictures::GifFile(8, 2, {0, 0xFFFFFF}, gifFrames);
    const std::vector<std::uint8_t> apng = pictures::ApngFile(8, 2, apngFrames);
    for (const auto& picture :
         {TPictureBytes{gif, TPictureKind::Gif}, TPictureBytes{apng, TPictureKind::Png}}) {
        for (const bool fit : {false, true}) {
            TInkOptions options;
            options.fit = fit;
            // The limit is the last argument, so those before it are written out with the pixel
            // budget's default and no turning.
            const auto framesUnder = [&](int limit, bool all) {
                return InkGridsOf(picture, {8, 2}, options, all, {}, kDefaultMaxPixels, false,
                                  limit)
                    .size();
            };
            // Five frames under a limit of five are read: the limit itself is still allowed.
            EXPECT_EQ(framesUnder(5, true), 5u);
            // The file holds more than one frame, but only the first is asked for, so the limit
            // does not refuse it.
            EXPECT_EQ(framesUnder(1, false), 1u);
            try {
                framesUnder(4, true);
                ADD_FAILURE() << "five frames read under a limit of four";
            } catch (const Exception& error) {
                EXPECT_EQ(error.Id(), TMessage::TooManyFrames);
                // The argument is the limit, 4, not the five frames found.
                EXPECT_EQ(error.Arguments(), std::vector<std::string>{"4"});
            }
        }
    }
}
