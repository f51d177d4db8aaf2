// The bitmap reader on files built in code: one valid file, then one fault per table row, then
// the conventions the reader picks where the format leaves room.
#include "platform/graphics/DibReader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/Exception.h"
#include "tests/fixtures/BitmapBuilder.h"
#include "tests/fixtures/Outcome.h"

namespace {

TOutcome Decodes() { return {kDone, {}}; }
// Many rows below share the exception class and message, so the reason is what tells which check
// refused the file.
TOutcome Bad(const char* reason) {
    return {Thrown("EInvalidGraphic", EnglishText(TMessage::BadBitmap)), reason};
}
// Files that end inside a header raise a read error, not an invalid graphic. Truncated pixel data
// is different and counts as Bad.
TOutcome Short(const char* reason) {
    return {Thrown("EReadError", EnglishText(TMessage::StreamRead)), reason};
}

TOutcome OutcomeOfFile(const std::vector<std::uint8_t>& file) {
    return OutcomeOf([&] { DecodeBitmapFile(file); });
}

std::vector<TColor> ColoursOf(const TDibPixels& pixels) {
    return {pixels.colours.begin(), pixels.colours.end()};
}

const std::vector<TColor> kFourColours = {RGB(10, 20, 30), RGB(40, 50, 60), RGB(70, 80, 90),
                                          RGB(100, 110, 120)};

// 3 x 2 at 8 bpp: bottom row 0 1 2, top row 3 0 1, each padded to four bytes.
TBitmapBuilder SmallIndexed() {
    TBitmapBuilder b;
    b.palette = kFourColours;
    b.pixels = {0, 1, 2, 0, 3, 0, 1, 0};
    return b;
}

struct TMutation {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> apply;
    TOutcome expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TMutation. Failures then show the row's name.
void PrintTo(const TMutation& m, std::ostream* out) { *out << m.name; }

class BitmapHeaderFault : public testing::TestWithParam<TMutation> {};

// Each row gets a freshly built file, so faults do not pile up. Where a change breaks two rules,
// the expected reason also pins which check comes first: a header size of 66 would reach past the
// 78-byte file, yet it must be reported as unknown.
TEST_P(BitmapHeaderFault, EndsInTheExceptionItsFaultOwes) {
    std::vector<std::uint8_t> file = SmallIndexed().File();
    GetParam().apply(file);
    EXPECT_EQ(OutcomeOfFile(file), GetParam().expected);
}

using B = std::vector<std::uint8_t>;
// The untouched file is 14 bytes of file header, 40 of info header, 16 of palette and 8 of pixels.
// A height of 3 needs 12 pixel bytes where 8 exist. A colour count of 5 needs 20 bytes before the
// pixels where 16 exist. The height 0x80000000 is the one negative value without a positive 32-bit
// counterpart, so it has to end at the cap and not in an overflow.
INSTANTIATE_TEST_SUITE_P(
    Table, BitmapHeaderFault,
    testing::Values(
        TMutation{"valid", [](B&) {}, Decodes()},
        TMutation{"shorter than the file header", [](B& f) { f.resize(13); },
                  Short("the file ends inside the file header")},
        TMutation{"ends inside the info header", [](B& f) { f.resize(30); },
                  Short("the file ends inside the bitmap header")},
        TMutation{"header larger than the file", [](B& f) { PutU32(f, bmp::kHeaderSize, 124); },
                  Short("the file ends inside the bitmap header")},
        TMutation{"other signature", [](B& f) { PutU16(f, bmp::kSignature, 0x4E50); },
                  Bad("not a bitmap signature")},
        TMutation{"unknown header size", [](B& f) { PutU32(f, bmp::kHeaderSize, 66); },
                  Bad("unknown info header size")},
        TMutation{"planes 0", [](B& f) { PutU16(f, bmp::kPlanes, 0); }, Bad("planes other than 1")},
        TMutation{"planes 2", [](B& f) { PutU16(f, bmp::kPlanes, 2); }, Bad("planes other than 1")},
        TMutation{"3 bits per pixel", [](B& f) { PutU16(f, bmp::kBitCount, 3); },
                  Bad("unknown bit count")},
        TMutation{"64 bits per pixel", [](B& f) { PutU16(f, bmp::kBitCount, 64); },
                  Bad("unknown bit count")},
        TMutation{"width 0", [](B& f) { PutU32(f, bmp::kWidth, 0); },
                  Bad("width or height not positive")},
        TMutation{"negative width",
                  [](B& f) { PutU32(f, bmp::kWidth, static_cast<std::uint32_t>(-3)); },
                  Bad("width or height not positive")},
        TMutation{"height 0", [](B& f) { PutU32(f, bmp::kHeight, 0); },
                  Bad("width or height not positive")},
        TMutation{"smallest height", [](B& f) { PutU32(f, bmp::kHeight, 0x80000000u); },
                  Bad("width or height above the cap")},
        TMutation{"width beyond the cap", [](B& f) { PutU32(f, bmp::kWidth, 32769); },
                  Bad("width or height above the cap")},
        TMutation{"30000 x 30000 in a small file",
                  [](B& f) {
                      // Each side passes the limit for a single side, so only the check on the
                      // product, 900,000,000 pixels, can give this reason. It has to run before
                      // the pixel array is measured, or the file would be refused as too short.
                      PutU32(f, bmp::kWidth, 30000);
                      PutU32(f, bmp::kHeight, 30000);
                  },
                  Bad("more pixels than the cap")},
        TMutation{"unknown compression", [](B& f) { PutU32(f, bmp::kCompression, 7); },
                  Bad("unknown compression")},
        TMutation{"RLE4 at 8 bpp", [](B& f) { PutU32(f, bmp::kCompression, 2); },
                  Bad("RLE at the wrong depth")},
        TMutation{"bit fields at 8 bpp", [](B& f) { PutU32(f, bmp::kCompression, 3); },
                  Bad("bit fields at the wrong depth")},
        TMutation{"JPEG payload", [](B& f) { PutU32(f, bmp::kCompression, 4); },
                  Bad("JPEG, PNG or RLE24 payload")},
        TMutation{"pixel offset past the end", [](B& f) { PutU32(f, bmp::kPixelOffset, 5000); },
                  Bad("pixel offset past the end of the file")},
        TMutation{"pixel offset at the end", [](B& f) { PutU32(f, bmp::kPixelOffset, f.size()); },
                  Bad("pixel offset past the end of the file")},
        TMutation{"pixel offset inside the header", [](B& f) { PutU32(f, bmp::kPixelOffset, 20); },
                  Bad("pixel offset inside the header")},
        TMutation{"pixel array one byte short", [](B& f) { f.pop_back(); },
                  Bad("pixel array runs past the end of the file")},
        TMutation{"taller than the pixel array", [](B& f) { PutU32(f, bmp::kHeight, 3); },
                  Bad("pixel array runs past the end of the file")},
        // Fields that real files get wrong and that the reader does not need.
        TMutation{"wrong file size field", [](B& f) { PutU32(f, bmp::kFileSize, 0xFFFFFFF0u); },
                  Decodes()},
        TMutation{"wrong image size field", [](B& f) { PutU32(f, bmp::kImageSize, 0xFFFFFFF0u); },
                  Decodes()},
        TMutation{"colour count with no room before the pixels",
                  [](B& f) { PutU32(f, bmp::kColoursUsed, 5); },
                  Bad("colour count with no room before the pixels")},
        TMutation{"absurd colour count", [](B& f) { PutU32(f, bmp::kColoursUsed, 0x7FFFFFFF); },
                  Bad("colour count with no room before the pixels")},
        TMutation{"no colour count, short palette", [](B& f) { PutU32(f, bmp::kColoursUsed, 0); },
                  Decodes()},
        TMutation{"trailing bytes", [](B& f) { f.resize(f.size() + 100, 0xEE); }, Decodes()}));

// Both decodes read the same stored rows, 0 1 2 and then 3 0 1. With a positive height the second
// stored row is the top one, giving 3 0 1 0 1 2; with a negative height the file order is kept.
TEST(DibReader, RowsRunFromTheBottomUnlessTheHeightIsNegative) {
    TBitmapBuilder b = SmallIndexed();
    const TDibPixels bottomUp = DecodeBitmapFile(b.File());
    b.height = -2;
    const TDibPixels topDown = DecodeBitmapFile(b.File());
    const auto& p = kFourColours;
    EXPECT_EQ(ColoursOf(bottomUp), (std::vector<TColor>{p[3], p[0], p[1], p[0], p[1], p[2]}));
    EXPECT_EQ(ColoursOf(topDown), (std::vector<TColor>{p[0], p[1], p[2], p[3], p[0], p[1]}));
    EXPECT_EQ(bottomUp.width, 3);
    EXPECT_EQ(bottomUp.height, 2);
    EXPECT_TRUE(bottomUp.alpha.empty());
}

// A short palette is accepted, and an index beyond it is not a fault. Index 2 is the first past
// these two entries and 255 the largest a byte can hold; both must come out black without a read
// past the palette.
TEST(DibReader, IndicesPastAShortPaletteAreBlack) {
    TBitmapBuilder b;
    b.width = 4;
    b.height = 1;
    b.palette = {RGB(1, 2, 3), RGB(4, 5, 6)};
    b.pixels = {0, 1, 2, 255};
    EXPECT_EQ(ColoursOf(DecodeBitmapFile(b.File())),
              (std::vector<TColor>{RGB(1, 2, 3), RGB(4, 5, 6), clBlack, clBlack}));
}

// Traced for depth 2: 0b01001110 splits from the top bit into 01 00 11 10, which is 1 0 3 2. At
// depth 4 the high nibble comes first, so 0x10 0x32 gives the same indices.
TEST(DibReader, ReadsEveryIndexedDepthMostSignificantBitsFirst) {
    struct TCase {
        std::uint16_t bitCount;
        std::vector<std::uint8_t> row;  // 4 pixels: indices 1 0 3 2 (depth 1: 1 0 1 0)
        std::vector<int> expected;
    };
    const TCase cases[] = {
        {1, {0b10100000, 0, 0, 0}, {1, 0, 1, 0}},
        {2, {0b01001110, 0, 0, 0}, {1, 0, 3, 2}},
        {4, {0x10, 0x32, 0, 0}, {1, 0, 3, 2}},
        {8, {1, 0, 3, 2}, {1, 0, 3, 2}},
    };
    for (const TCase& c : cases) {
        TBitmapBuilder b;
        b.width = 4;
        b.height = 1;
        b.bitCount = c.bitCount;
        b.palette = kFourColours;
        b.pixels = c.row;
        std::vector<TColor> expected;
        for (int index : c.expected) expected.push_back(kFourColours[index]);
        EXPECT_EQ(ColoursOf(DecodeBitmapFile(b.File())), expected) << c.bitCount << " bpp";
    }
}

TEST(DibReader, CoreAndOs2HeadersReadTheirOwnPaletteShapes) {
    TBitmapBuilder b = SmallIndexed();
    const std::vector<TColor> expected = ColoursOf(DecodeBitmapFile(b.File()));
    for (const std::uint32_t size : {12u, 16u, 64u}) {
        b.headerSize = size;
        // The 12-byte core header has no colour count and stores three bytes per entry instead of
        // four. It cannot state a short palette, so all 256 entries are supplied, black except for
        // the four copied in on the next line. For the other sizes that copy changes nothing.
        b.palette = size == 12 ? std::vector<TColor>(256, clBlack) : kFourColours;
        std::copy(kFourColours.begin(), kFourColours.end(), b.palette.begin());
        EXPECT_EQ(ColoursOf(DecodeBitmapFile(b.File())), expected) << size << "-byte header";
    }
}

// A pixel of a masked layout: the colour it decodes to.
TColor MaskedPixel(std::uint16_t bitCount, std::uint32_t compression,
                   std::vector<std::uint32_t> masks, std::uint32_t pixel,
                   std::uint32_t headerSize = 40) {
    // Builds a 1 x 1 picture and returns its only pixel. An exception from the reader passes
    // straight through, which the test for masks with gaps relies on.
    TBitmapBuilder b;
    b.width = 1;
    b.height = 1;
    b.bitCount = bitCount;
    b.compression = compression;
    b.headerSize = headerSize;
    b.masks = std::move(masks);
    // Stores the value with its low byte first: 0x7FFF becomes FF 7F 00 00. A one-pixel row takes
    // four bytes at either depth, so at 16 bpp the upper two bytes are merely the padding.
    b.pixels = {static_cast<std::uint8_t>(pixel), static_cast<std::uint8_t>(pixel >> 8),
                static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 24)};
    return DecodeBitmapFile(b.File()).colours.at(0);
}

TEST(DibReader, NarrowChannelsWidenSoThatAllOnesIsWhite) {
    const std::vector<std::uint32_t> k565 = {0xF800, 0x07E0, 0x001F};
    EXPECT_EQ(MaskedPixel(16, 0, {}, 0x7FFF), clWhite);
    EXPECT_EQ(MaskedPixel(16, 0, {}, 0x8000), clBlack) << "the top bit of 5-5-5 is unused";
    EXPECT_EQ(MaskedPixel(16, 0, {}, 0x4210), RGB(132, 132, 132)) << "16 of 31 rounds to 132";
    EXPECT_EQ(MaskedPixel(16, 3, k565, 0xFFFF), clWhite);
    EXPECT_EQ(MaskedPixel(16, 3, k565, 0x0400), RGB(0, 130, 0)) << "32 of 63 rounds to 130";
    EXPECT_EQ(MaskedPixel(16, 3, k565, 0xFFFF, 56), clWhite) << "masks inside a larger header";
    EXPECT_EQ(MaskedPixel(32, 3, {0x3FF00000, 0x000FFC00, 0x000003FF}, 0x3FFFFFFF), clWhite);
    EXPECT_EQ(MaskedPixel(32, 3, {0x3FF00000, 0, 0}, 0x20000000), RGB(128, 0, 0))
        << "512 of 1023 rounds to 128; a zero mask reads as 0";
}

TEST(DibReader, ThirtyTwoBitPixelsKeepTheirColoursAndIgnoreTheTopByte) {
    EXPECT_EQ(MaskedPixel(32, 0, {}, 0xAB112233), RGB(0x11, 0x22, 0x33));
    EXPECT_EQ(MaskedPixel(32, 3, {0xFF, 0xFF00, 0xFF0000}, 0x00332211), RGB(0x11, 0x22, 0x33));
    EXPECT_EQ(MaskedPixel(32, 6, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, 0x7F112233),
              RGB(0x11, 0x22, 0x33));
}

TEST(DibReader, MasksWithGapsAreRefused) {
    // 0xF00F has two separate runs of set bits, 12 to 15 and 0 to 3, so no single shift and width
    // describes the channel. The pixel is 0 because the masks alone must cause the refusal.
    EXPECT_EQ(OutcomeOf([] {
                  MaskedPixel(16, 3, {0xF00F, 0x07E0, 0x001F}, 0);
              }),
              Bad("a channel mask with gaps"));
}

// RLE streams on a 4 x 2 picture with a 16-entry palette. Expected: palette indices, top row first.
struct TRleCase {
    const char* name;
    std::uint16_t bitCount;
    // Read in pairs. A first byte above 0 is a run length followed by its value. After a 0, the
    // second byte is end of line (0), end of bitmap (1), a delta with two more bytes (2), or the
    // length of an absolute run padded to an even number of bytes.
    std::vector<std::uint8_t> stream;
    std::vector<int> expected;  // empty: refused as a bad bitmap for `reason`
    const char* reason = "";
};

void PrintTo(const TRleCase& c, std::ostream* out) { *out << c.name; }

class RleStream : public testing::TestWithParam<TRleCase> {};

TEST_P(RleStream, DecodesOrIsRefused) {
    const TRleCase& c = GetParam();
    TBitmapBuilder b;
    b.width = 4;
    b.bitCount = c.bitCount;
    b.compression = c.bitCount == 8 ? 1 : 2;
    for (int i = 0; i < 16; ++i) b.palette.push_back(RGB(i * 10, 200 - i, 7));
    b.pixels = c.stream;
    if (c.expected.empty()) {
        EXPECT_EQ(OutcomeOfFile(b.File()), Bad(c.reason));
        return;
    }
    std::vector<TColor> expected;
    for (int index : c.expected) expected.push_back(b.palette[index]);
    EXPECT_EQ(ColoursOf(DecodeBitmapFile(b.File())), expected);
}

// The delta row traced: 1 5 paints index 5 at the left of the bottom row and moves to x = 1; 0 2 2
// 1 goes two right and one up, to x = 3 in the top row, where 1 6 paints. The six skipped pixels
// keep entry 0. Clipping must not lose the place in the stream: an absolute run of 5 on a row of 4
// still consumes its fifth byte and the padding, and a run whose clipped bytes are missing is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Table, RleStream,
    testing::Values(
        TRleCase{"runs, end of line, end of bitmap",
                 8,
                 {2, 1, 2, 2, 0, 0, 4, 3, 0, 1},
                 {3, 3, 3, 3, 1, 1, 2, 2}},
        TRleCase{"absolute run padded to a word",
                 8,
                 {0, 3, 5, 6, 7, 0, 1, 8, 0, 0, 0, 4, 1, 2, 3, 4, 0, 1},
                 {1, 2, 3, 4, 5, 6, 7, 8}},
        TRleCase{"delta leaves palette entry 0",
                 8,
                 {1, 5, 0, 2, 2, 1, 1, 6, 0, 1},
                 {0, 0, 0, 6, 5, 0, 0, 0}},
        TRleCase{
            "early end of line and of bitmap", 8, {1, 5, 0, 0, 0, 1}, {0, 0, 0, 0, 5, 0, 0, 0}},
        TRleCase{"complete picture without an end code",
                 8,
                 {4, 1, 0, 0, 4, 2},
                 {2, 2, 2, 2, 1, 1, 1, 1}},
        TRleCase{"RLE4 runs alternate nibbles",
                 4,
                 {3, 0x12, 1, 0x30, 0, 0, 0, 4, 0x45, 0x67, 0, 1},
                 {4, 5, 6, 7, 1, 2, 1, 3}},
        TRleCase{"RLE4 odd absolute run",
                 4,
                 {0, 3, 0x89, 0xA0, 1, 0xB0, 0, 1},
                 {0, 0, 0, 0, 8, 9, 10, 11}},
        // Runs past the row's end are clipped there; the stream reads on in step.
        TRleCase{
            "run past the end of a row", 8, {5, 1, 0, 0, 4, 2, 0, 1}, {2, 2, 2, 2, 1, 1, 1, 1}},
        TRleCase{"absolute run past the row",
                 8,
                 {0, 5, 1, 2, 3, 4, 5, 0, 0, 0, 1, 6, 0, 1},
                 {6, 0, 0, 0, 1, 2, 3, 4}},
        TRleCase{"RLE4 run past the row", 4, {5, 0x12, 0, 0, 0, 1}, {0, 0, 0, 0, 1, 2, 1, 2}},
        TRleCase{"delta past the bitmap", 8, {0, 2, 0, 3, 0, 1}, {}, "RLE delta past the last row"},
        TRleCase{"delta past the row", 8, {0, 2, 5, 0, 0, 1}, {}, "RLE delta past the row end"},
        TRleCase{"paint above the top row",
                 8,
                 {0, 0, 0, 0, 1, 1, 0, 1},
                 {},
                 "RLE run past the last row"},
        TRleCase{"absolute run above the top row",
                 8,
                 {0, 0, 0, 0, 0, 3, 1, 2, 3, 0},
                 {},
                 "RLE run past the last row"},
        TRleCase{"stream cut short", 8, {4, 1}, {}, "RLE stream cut short"},
        TRleCase{"absolute run cut short", 8, {0, 4, 1, 2}, {}, "RLE stream cut short"},
        TRleCase{
            "clipped absolute run cut short", 8, {0, 6, 1, 2, 3, 4}, {}, "RLE stream cut short"},
        TRleCase{"delta cut short", 8, {0, 2, 1}, {}, "RLE stream cut short"}));

// Files as RLE writers that pad their rows make them: each decodes to the unpadded picture, and
// one row more than the header gives is still bad.
TEST(DibReader, RleRowsPaddedPastTheirEndDecodeToThePictureItself) {
    struct TCase {
        int bitCount;
        int width;
        TRlePadding padding;
    };
    const TCase cases[] = {
        {8, 5, TRlePadding::EvenWidth},     {8, 6, TRlePadding::EvenWidth},
        {8, 5, TRlePadding::FourByteWidth}, {8, 6, TRlePadding::FourByteWidth},
        {4, 5, TRlePadding::None},          {4, 6, TRlePadding::None},
        {4, 5, TRlePadding::FourByteWidth}, {4, 7, TRlePadding::EvenWidth},
    };
    for (const TCase& c : cases) {
        std::vector<std::vector<std::uint8_t>> rows(4);
        for (int y = 0; y < 4; ++y) {
            // Neighbours come in equal pairs and each row starts 3 higher than the one before: at
            // width 5 the first two are 0 0 1 1 2 and 3 3 4 4 5, so a shifted or swapped row
            // shows. The largest index is 3 + 9 = 12, inside the 16 entries.
            for (int x = 0; x < c.width; ++x)
                rows[y].push_back(static_cast<std::uint8_t>((x / 2 + y * 3) % 16));
        }
        TBitmapBuilder b;
        b.width = c.width;
        b.height = 4;
        b.bitCount = static_cast<std::uint16_t>(c.bitCount);
        b.compression = c.bitCount == 8 ? 1 : 2;
        for (int i = 0; i < 16; ++i) b.palette.push_back(RGB(i * 10, 200 - i, 7));
        b.pixels = RleEncoded(rows, c.bitCount, c.padding);
        std::vector<TColor> expected;
        for (const auto& row : rows)
            for (const std::uint8_t index : row) expected.push_back(b.palette[index]);
        const std::string label = "RLE" + std::to_string(c.bitCount) + ", width " +
                                  std::to_string(c.width) + ", padding " +
                                  std::to_string(static_cast<int>(c.padding));
        ASSERT_EQ(OutcomeOfFile(b.File()), Decodes()) << label;
        EXPECT_EQ(ColoursOf(DecodeBitmapFile(b.File())), expected) << label;

        // Five encoded rows under a header that still says 4. Surplus pixels at the end of a row
        // are clipped, but a surplus row is refused.
        rows.push_back(rows.front());
        b.pixels = RleEncoded(rows, c.bitCount, c.padding);
        EXPECT_EQ(OutcomeOfFile(b.File()), Bad("RLE run past the last row")) << label;
    }
}

TEST(DibReader, TopDownRleIsRefused) {
    TBitmapBuilder b;
    b.width = 4;
    // A negative height asks for top-down order, which the reader does not accept together with
    // RLE. The stream is just an end-of-bitmap code, so the refusal has to come from the header.
    b.height = -2;
    b.compression = 1;
    b.palette = kFourColours;
    b.pixels = {0, 1};
    EXPECT_EQ(OutcomeOfFile(b.File()), Bad("top-down RLE"));
}

// Two bytes can describe a run of at most 255 pixels, so this stream cannot account for
// 256,000,000. Without the check a tiny file could demand a picture of that size. Streams that
// merely leave some pixels unpainted still decode, as in the table above.
TEST(DibReader, RleMayNotClaimMorePixelsThanItsBytesCanPaint) {
    TBitmapBuilder b;
    b.width = 16000;  // within the size cap
    b.height = 16000;
    b.compression = 1;
    b.palette = kFourColours;
    b.pixels = {0, 1};
    EXPECT_EQ(OutcomeOfFile(b.File()), Bad("RLE claims more pixels than its bytes can paint"));
}

TEST(DibReader, KeepsOnlyTheTopLeftAreaAskedFor) {
    TBitmapBuilder b;
    b.width = 5;
    b.height = 4;
    b.bitCount = 24;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x)
            b.pixels.insert(b.pixels.end(), {std::uint8_t(x), std::uint8_t(y), 9});
        b.pixels.push_back(0);  // 15 bytes padded to 16
    }
    const std::vector<std::uint8_t> file = b.File();
    const TDibPixels full = DecodeBitmapFile(file);
    const TDibPixels kept = DecodeBitmapFile(file, TLoadOptions{2, 3});
    ASSERT_EQ(kept.width, 2);
    ASSERT_EQ(kept.height, 3);
    for (int y = 0; y < 3; ++y) {
        // The pictures have different row lengths, so the same point has different indices: x = 1,
        // y = 2 is 5 in the kept picture and 11 in the full one.
        for (int x = 0; x < 2; ++x) EXPECT_EQ(kept.colours[y * 2 + x], full.colours[y * 5 + x]);
    }
    EXPECT_EQ(full.colours[0], RGB(9, 3, 0)) << "top-left is the last stored row";
    // The whole file is still checked against its header.
    std::vector<std::uint8_t> cut = file;
    // The byte removed is the padding of the last stored row. No colour is missing, yet the file
    // is still too short for its header.
    cut.pop_back();
    EXPECT_EQ(OutcomeOf([&] {
                  DecodeBitmapFile(cut, TLoadOptions{2, 3});
              }),
              Bad("pixel array runs past the end of the file"));
}

TEST(DibReader, IconImagesCountTheMaskInTheirHeightAndCarryAlpha) {
    TBitmapBuilder b;
    b.width = 2;
    b.height = 2 * 1;  // one colour row and one mask row
    b.bitCount = 32;
    b.pixels = {0x33, 0x22, 0x11, 0x80, 0x66, 0x55, 0x44, 0x00};
    const std::vector<std::uint8_t> dib = b.Dib();
    // The flag makes the reader halve the header's height, so 2 becomes 1.
    const TDibPixels pixels = DecodeDib(dib, TDibOptions{true, {}});
    ASSERT_EQ(pixels.height, 1);
    EXPECT_EQ(ColoursOf(pixels),
              (std::vector<TColor>{RGB(0x11, 0x22, 0x33), RGB(0x44, 0x55, 0x66)}));
    EXPECT_EQ(pixels.alpha, (std::vector<std::uint8_t>{0x80, 0x00}));
    // Measured from the start of the header, this is where the mask would begin.
    EXPECT_EQ(pixels.pixelDataEnd, 40u + 8u);
    EXPECT_EQ(ToArgb(pixels).pixels, (std::vector<std::uint32_t>{0x80112233, 0x00445566}));

    // The second pixel already has alpha 0, so now no pixel has any, and both turn opaque.
    b.pixels[3] = 0;
    const std::vector<std::uint8_t> noAlpha = b.Dib();
    EXPECT_EQ(ToArgb(DecodeDib(noAlpha, TDibOptions{true, {}})).pixels,
              (std::vector<std::uint32_t>{0xFF112233, 0xFF445566}))
        << "alpha zero everywhere is no alpha";
}

TEST(DibReader, ReadsPixelsKeptApartFromTheHeader) {
    TBitmapBuilder b = SmallIndexed();
    const std::vector<std::uint8_t> whole = b.Dib();
    const std::size_t infoSize = whole.size() - b.pixels.size();
    const std::span<const std::uint8_t> info(whole.data(), infoSize);
    const TDibPixels split = DecodeDib(info, b.pixels);
    EXPECT_EQ(ColoursOf(split), ColoursOf(DecodeDib(whole)));
    // With separate pixels the end is counted from the start of the pixel data, so it is 8 and not
    // 56 + 8.
    EXPECT_EQ(split.pixelDataEnd, b.pixels.size());
    // The top-left pixel has index 3, RGB(100, 110, 120), which is 0x646E78 with red in the high
    // place.
    EXPECT_EQ(ToArgb(split).pixels.at(0), 0xFF000000u | 0x646E78) << "opaque without alpha";
    // A palette with fewer entries than the depth allows decodes, but here one of the 16 bytes of
    // the declared entries is gone, and that is refused.
    EXPECT_EQ(OutcomeOf([&] { DecodeDib(info.first(infoSize - 1), b.pixels); }),
              Bad("palette cut short"))
        << "palette cut short";
}

}  // namespace
