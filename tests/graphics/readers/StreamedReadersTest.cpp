// The readers stream rows into a sink that asks for a part of the picture: what comes out for
// that part is what the whole read holds there, whatever the part, and a fitted panel made from
// rows in any order is FittedInto's.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Exception.h"
#include "core/ink/Fitter.h"
#include "platform/graphics/ByteSource.h"
#include "platform/graphics/ImageSink.h"
#include "platform/graphics/readers/PictureKinds.h"
#include "platform/graphics/readers/Readers.h"
#include "tests/cli/PillowPictures.h"
#include "tests/fixtures/BitmapBuilder.h"
#include "tests/fixtures/TestSupport.h"
#include "tests/graphics/readers/PictureBuilders.h"

namespace {

// Records what comes for the window it asks for; anything outside it is a fault of the reader.
class TWindowSink : public TImageSink {
public:
    explicit TWindowSink(TImageWindow wanted) : wanted_(wanted) {}

    // argb[i] belongs to column firstX + i * stepX: a pass from column 4 with step 8 fills 4, 12,
    // 20 and so on. Rows must lie in the window, while columns outside it are passed over. A
    // failed ASSERT leaves just this call, before Cell could form a wrong index.
    void Pixels(int y, int firstX, int stepX, int count, const std::uint32_t* argb) override {
        ASSERT_GE(y, window.top);
        ASSERT_LT(y, window.bottom);
        for (int i = 0; i < count; ++i) {
            const int x = firstX + i * stepX;
            if (x < window.left || x >= window.right) continue;
            std::uint32_t& cell = got[Cell(x, y)];
            EXPECT_EQ(cell, kUnset) << "pixel " << x << "," << y << " came twice";
            cell = argb[i];
        }
    }
    void End() override { ++frames; }

    // Marks the cells no pixel has reached. Left in place, it fails the later comparison with the
    // whole read, unless the picture holds this very value there.
    static constexpr std::uint32_t kUnset = 0x12345678;
    TImageWindow window;
    int width = 0, frames = 0;
    std::vector<std::uint32_t> got;
    // Row-major index from the window's top left corner, valid after Begin and for a point inside
    // the window. In {16, 8, 100, 30} pixel (17, 9) is cell 1 * 84 + 1 = 85.
    std::size_t Cell(int x, int y) const {
        return static_cast<std::size_t>(y - window.top) *
                   static_cast<std::size_t>(window.right - window.left) +
               static_cast<std::size_t>(x - window.left);
    }

protected:
    // Cuts each edge of the wanted window to the picture and hands the result back. For a 100 x 30
    // picture {16, 8, 144, 40} becomes {16, 8, 100, 30}; a window wholly past the right or bottom
    // edge collapses to no cells.
    TImageWindow Begin(int imageWidth, int imageHeight) override {
        width = imageWidth;
        window = {std::min(wanted_.left, imageWidth), std::min(wanted_.top, imageHeight),
                  std::min(wanted_.right, imageWidth), std::min(wanted_.bottom, imageHeight)};
        got.assign(static_cast<std::size_t>(window.right - window.left) *
                       static_cast<std::size_t>(window.bottom - window.top),
                   kUnset);
        return window;
    }

private:
    TImageWindow wanted_;
};

TEST(StreamedReaders, EveryWindowHoldsWhatTheWholeReadHoldsThere) {
    // The first window relies on the clamping in Begin to become the whole picture. The others
    // include eight pixels of one row, {33, 5, 41, 6}, and a single pixel in row 29.
    const TImageWindow windows[] = {
        {0, 0, 1 << 20, 1 << 20}, {16, 8, 144, 40}, {33, 5, 41, 6},
        {7, 21, 300, 29},         {0, 29, 1, 30},
    };
    int checked = 0;
    for (const std::string& name : PillowPictureNames()) {
        const std::string path = PillowPicturesFolder() + "/" + name;
        const std::string extension = name.substr(name.rfind('.') + 1);
        const TPictureReader* reader = ReaderForExtension(extension, TReaderSet::All);
        if (!reader || reader->WindowKind()) continue;
        TFileSource whole(path);
        const std::vector<TArgbImage> images = reader->read(whole, {});
        for (const TImageWindow& wanted : windows) {
            TWindowSink sink(wanted);
            TFileSource file(path);
            reader->stream(file, {}, sink);
            ASSERT_EQ(sink.frames, 1) << name;
            const TArgbImage& image = images.front();
            // The bounds are those of the clamped window, as image.pixels has nothing beyond the
            // picture's edge.
            for (int y = sink.window.top; y < sink.window.bottom; ++y)
                for (int x = sink.window.left; x < sink.window.right; ++x)
                    ASSERT_EQ(sink.got[sink.Cell(x, y)],
                              image.pixels[static_cast<std::size_t>(y * image.width + x)])
                        << name << " at " << x << "," << y << " in the window from " << wanted.left
                        << "," << wanted.top;
        }
        ++checked;
    }
    // Skipped files leave no trace in the loop; without this count the test would pass with
    // nothing compared.
    EXPECT_GE(checked, 20);
}

// Bitmaps are read a band of rows (about a megabyte of the file) at a time: bitmaps of several
// bands, stored upward and downward, stream what the whole read holds, band edges included.
TEST(StreamedReaders, ABitmapOfManyBandsStreamsWhatTheWholeReadHolds) {
    // The colour changes with column and row, so a misplaced row shows: from (0, 0) to (0, 1) the
    // low byte goes from 0 to 3 and the third from 0 to 5.
    const auto colourAt = [](int x, int y) {
        return static_cast<TColor>(((x * 7 + y * 3) & 0xFF) | (((x ^ y) << 8) & 0xFF00) |
                                   (y * 5 % 256) << 16);
    };
    TBitmapBuilder topDown;
    // A negative height marks a bitmap stored from the top row down.
    topDown.width = 3000, topDown.height = -900, topDown.bitCount = 8;
    for (int i = 0; i < 256; ++i) topDown.palette.push_back(colourAt(i, 255 - i));
    // Indices stay within 0 to 250, inside the palette. Each row starts 29 further on modulo 251,
    // a prime, so two rows are alike only when a multiple of 251 rows apart.
    for (int y = 0; y < 900; ++y)
        for (int x = 0; x < 3000; ++x)
            topDown.pixels.push_back(static_cast<std::uint8_t>((x * 13 + y * 29) % 251));
    const struct {
        const char* what;
        std::vector<std::uint8_t> file;
    } rows[] = {
        {"24-bit, upward, three bands", TBitmapBuilder::Rgb24(1500, 700, colourAt).File()},
        {"8-bit, downward, three bands", topDown.File()},
    };
    // The second window's 280 rows take 280 * 4500 = 1,260,000 bytes of the 24-bit file, more than
    // one band, so it has to cross a band edge. Its right side is cut there from 1600 to 1500.
    const TImageWindow windows[] = {{0, 0, 1 << 20, 1 << 20}, {1400, 200, 1600, 480}};
    const TPictureReader* reader = ReaderForExtension("bmp", TReaderSet::All);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TMemorySource whole(row.file);
        // Kept by value: front refers into a vector that is gone at the end of this statement.
        const TArgbImage image = reader->read(whole, {}).front();
        for (const TImageWindow& wanted : windows) {
            TWindowSink sink(wanted);
            TMemorySource file(row.file);
            reader->stream(file, {}, sink);
            ASSERT_EQ(sink.frames, 1);
            for (int y = sink.window.top; y < sink.window.bottom; ++y)
                for (int x = sink.window.left; x < sink.window.right; ++x)
                    ASSERT_EQ(sink.got[sink.Cell(x, y)],
                              image.pixels[static_cast<std::size_t>(y) * image.width + x])
                        << x << "," << y;
        }
    }
}

TEST(StreamedReaders, APictureAboveTheBudgetIsRefusedWithTheOptionThatRaisesIt) {
    const std::string path = PillowPicturesFolder() + "/rgb8.png";  // 100 x 30
    // One below 100 * 30 = 3000 and exactly that: a picture that just meets the budget is read.
    for (const std::uint64_t budget : {2999ull, 3000ull}) {
        TWindowSink sink({0, 0, 128, 32});
        sink.maxPixels = budget;
        TFileSource file(path);
        const TPictureReader* reader = ReaderForExtension("png", TReaderSet::All);
        if (budget < 3000) {
            try {
                reader->stream(file, {}, sink);
                // FAIL returns from the test and does not throw, so the handler below sees what
                // the reader threw.
                FAIL() << "a picture above the budget was read";
            } catch (const EInvalidGraphic& refusal) {
                EXPECT_EQ(refusal.Id(), TMessage::PictureTooLarge);
                EXPECT_NE(std::string(refusal.what()).find("--max-pixels"), std::string::npos);
                EXPECT_EQ(sink.frames, 0);
            }
        } else {
            reader->stream(file, {}, sink);
            EXPECT_EQ(sink.frames, 1);
        }
    }
}

// A progressive JPEG holds its coefficients (two bytes each) until its last scan: within 2 bytes a
// budget pixel, so that memory stays bounded at any budget, and a photograph of full colour
// resolution (6 bytes a pixel) reads under a budget of 3 times its pixels (a 12-megapixel one
// under the default). The refusal names the memory, the option and the budget that reads it.
TEST(StreamedReaders, AProgressiveJpegHoldsItsCoefficientsWithinTheBudget) {
    const std::vector<std::uint32_t> grey(64 * 64, 0x808080);
    const struct {
        bool progressive, fullColour;
        std::uint64_t budget;
        const char* refusal;  // none when read
    } rows[] = {
        {false, true, 4096, nullptr},
        // 4:2:0: 96 blocks of 128 bytes.
        {true, false, 4096,
         "the picture is a progressive JPEG of 64 x 64 pixels whose decoding holds 13 kB, more "
         "than the 9 kB that --max-pixels 4096 allows (--max-pixels 6144 reads it)"},
        {true, false, 6143, "(--max-pixels 6144 reads it)"},
        {true, false, 6144, nullptr},
        // 4:4:4: 192 blocks.
        {true, true, 12287,
         "the picture is a progressive JPEG of 64 x 64 pixels whose decoding holds 25 kB, more "
         "than the 25 kB that --max-pixels 12287 allows (--max-pixels 12288 reads it)"},
        {true, true, 12288, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.budget) + (row.progressive ? ", progressive" : "") +
                     (row.fullColour ? ", 4:4:4" : ", 4:2:0"));
        const std::vector<std::uint8_t> jpeg =
            pictures::JpegFile(64, 64, grey, 0, false, row.progressive, row.fullColour);
        TMemorySource source(jpeg);
        TWindowSink sink({0, 0, 128, 32});
        sink.maxPixels = row.budget;
        const TPictureReader* reader = ReaderForExtension("jpg", TReaderSet::All);
        if (!row.refusal) {
            reader->stream(source, {}, sink);
            EXPECT_EQ(sink.frames, 1);
            continue;
        }
        try {
            reader->stream(source, {}, sink);
            ADD_FAILURE() << "read";
        } catch (const EInvalidGraphic& refusal) {
            EXPECT_EQ(refusal.Id(), TMessage::PictureHoldsTooMuch);
            const std::string what = refusal.what();
            EXPECT_NE(what.find(row.refusal), std::string::npos) << what;
            EXPECT_EQ(sink.frames, 0);
        }
    }
}

// A picture taller than the window is decoded down to the window's last row only: below it, a
// file cut short is still refused (by its end: PNG's chunks walked to IEND, JPEG's end marker,
// GIF's blocks walked to the trailer), while damage inside the data there is not looked for,
// though a whole read refuses it. The window's pixels are those of the intact file.
TEST(StreamedReaders, BelowTheWindowOnlyTheFilesEndIsChecked) {
    constexpr int kWidth = 64, kHeight = 256;
    std::vector<std::uint32_t> rgb;
    pictures::TBytes samples, indices;
    std::uint32_t noise = 1;
    for (int i = 0; i < kWidth * kHeight; ++i) {
        noise = noise * 1103515245u + 12345u;
        rgb.push_back(noise >> 8 & 0xFFFFFF);
        for (int c = 0; c < 3; ++c)
            samples.push_back(static_cast<std::uint8_t>(rgb.back() >> 8 * c));
        indices.push_back(static_cast<std::uint8_t>(noise >> 24));
    }
    std::vector<std::uint32_t> palette;
    for (std::uint32_t i = 0; i < 256; ++i) palette.push_back(i * 0x010101u);
    const struct {
        const char* extension;
        pictures::TBytes file;
        pictures::TBytes damage;  // written over the data at 80 % of the file
        std::size_t endLength;    // IEND's chunk, the end marker, the trailer
    } kinds[] = {
        {"png", pictures::PngFile(kWidth, kHeight, 2, samples), {0x00, 0x01, 0x02, 0x03}, 12},
        {"jpg", pictures::JpegFile(kWidth, kHeight, rgb), {0xFF, 0xD0}, 2},
        {"gif", pictures::GifFile(kWidth, kHeight, palette, {{0, 0, kWidth, kHeight, indices}}),
         pictures::TBytes(16, 0xFF), 1},
    };
    const TImageWindow window{0, 0, 128, 32};
    const auto stream = [&](const char* extension, const pictures::TBytes& file) {
        TWindowSink sink(window);
        TMemorySource source(file);
        ReaderForExtension(extension, TReaderSet::All)->stream(source, {}, sink);
        return sink.got;
    };
    const auto reason = [](const std::function<void()>& read) -> std::string {
        try {
            read();
        } catch (const EInvalidGraphic& refusal) {
            return refusal.Reason();
        }
        return "read";
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.extension);
        const std::vector<std::uint32_t> intact = stream(kind.extension, kind.file);
        for (const std::size_t length :
             {kind.file.size() * 8 / 10, kind.file.size() - kind.endLength}) {
            const pictures::TBytes cut(kind.file.begin(),
                                       kind.file.begin() + static_cast<long>(length));
            EXPECT_EQ(reason([&] { stream(kind.extension, cut); }), "file cut short") << length;
        }
        pictures::TBytes damaged = kind.file;
        std::copy(kind.damage.begin(), kind.damage.end(),
                  damaged.begin() + damaged.size() * 8 / 10);
        EXPECT_EQ(stream(kind.extension, damaged), intact);
        EXPECT_NE(reason([&] {
                      TMemorySource whole(damaged);
                      ReaderForExtension(kind.extension, TReaderSet::All)->read(whole, {});
                  }),
                  "read");
    }
}

// A picture larger than the panel, fed to the fitter as the passes of an interlaced file come
// (scattered columns, rows out of order: each pixel weighed on its own), as whole rows top down
// (FittedInto) and bottom up: the same bytes, for translucent and opaque pictures, and for
// target rows of a few source rows and of hundreds.
TEST(StreamedReaders, APanelFittedFromScatteredRowsIsFittedIntosExactly) {
    for (const auto& [width, height] :
         {std::pair{300, 70}, std::pair{129, 500}, std::pair{997, 33}, std::pair{41, 9000}}) {
        for (const bool opaque : {false, true}) {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) +
                         (opaque ? ", opaque" : ""));
            TArgbImage picture{width, height, {}};
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    picture.pixels.push_back(static_cast<std::uint32_t>(
                        (opaque ? 255 : (x * 7 + y * 13) % 256) << 24 | (x * 5 % 256) << 16 |
                        (y * 3 % 256) << 8 | ((x ^ y) & 0xFF)));
            const TPanelPixels expected = FittedInto(picture, {}, 0x00FFFFFF);
            TPanelFitter scattered(width, height, {}, 0x00FFFFFF);
            constexpr int kStart[] = {0, 4, 0, 2, 0, 1, 0}, kStep[] = {8, 8, 4, 4, 2, 2, 1};
            constexpr int kRowStart[] = {0, 0, 4, 0, 2, 0, 1}, kRowStep[] = {8, 8, 8, 4, 4, 2, 2};
            std::vector<std::uint32_t> pass;
            for (int p = 0; p < 7; ++p)
                for (int y = kRowStart[p]; y < height; y += kRowStep[p]) {
                    pass.clear();
                    for (int x = kStart[p]; x < width; x += kStep[p])
                        pass.push_back(picture.pixels[static_cast<std::size_t>(y * width + x)]);
                    // The last pass's rows are whole; given as one pixel after another.
                    for (std::size_t i = 0; i < pass.size(); ++i)
                        scattered.Pixels(y, kStart[p] + static_cast<int>(i) * kStep[p], kStep[p], 1,
                                         &pass[i]);
                }
            TPanelFitter upward(width, height, {}, 0x00FFFFFF);
            for (int y = height - 1; y >= 0; --y)
                upward.Pixels(y, 0, 1, width, &picture.pixels[static_cast<std::size_t>(y * width)]);
            const TPanelPixels got = scattered.Result();
            EXPECT_EQ(got.rgb, expected.rgb);
            EXPECT_EQ(got.outside, expected.outside);
            EXPECT_EQ(upward.Result().rgb, expected.rgb);
        }
    }
}

}  // namespace

namespace {

// A GIF of a 4 x 1 screen whose one image has the given size (1 x 1 pixel data follows).
std::vector<std::uint8_t> GifWithImage(std::uint8_t width, std::uint8_t height) {
    // Each size is a low byte followed by a zero high byte. The pixel data stays the same whatever
    // the size, so the size alone tells the cases apart.
    return {'G', 'I',  'F', '8', '9', 'a', 4,     0, 1,      0, 0x80, 0, 0, 0,    0,    0, 255, 255,
            255, 0x2C, 0,   0,   0,   0,   width, 0, height, 0, 0,    2, 2, 0x4C, 0x01, 0, 0x3B};
}

TEST(StreamedReaders, AGifImageOfNoSizeIsToldAsEmptyNotAsTooLarge) {
    const struct { std::uint8_t width, height; } sizes[] = {{0, 1}, {1, 0}, {0, 0}};
    for (const auto& size : sizes) {
        try {
            ReadGif(GifWithImage(size.width, size.height), false);
            FAIL() << "an image of no size was read";
        } catch (const EInvalidGraphic& refusal) {
            EXPECT_EQ(refusal.Id(), TMessage::BadGif);
            EXPECT_EQ(refusal.Reason(), "empty image");
        }
    }
    // The same bytes with a size of 1 x 1 are read, so the refusals above come from the size. The
    // result has the 4 x 1 pixels of the screen, not the image's single one.
    EXPECT_EQ(ReadGif(GifWithImage(1, 1), false).front().pixels.size(), 4u);
}

}  // namespace
