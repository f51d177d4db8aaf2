/*
 * Checks the code that turns pictures into the bytes a display panel's memory holds, and back
 * again. A slow reference packer, written bit by bit from the definitions, is first held to values
 * worked out by hand and then serves as the yardstick for random pictures over many sizes and
 * orientations. Separate tests pin what that reference doesn't model: pixels of several bits, a
 * memory wider than the glass, and agreement with the window's own conversion. The packing
 * settings passed to each call carry the size, orientation, layout and bit order, so a picture
 * must have the shape those settings ask for.
 */
#include "core/Packing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "core/Conversion.h"

namespace {

// Inks about a third of the points, so that blank and lit points both occur in quantity and a
// swapped meaning would show. The C++ standard fixes the output of mt19937, and no library
// distribution is used, so a seed gives the same picture with any standard library and a failure
// can be repeated.
TInkGrid RandomGrid(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    TInkGrid grid(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) grid.Set(x, y, random() % 3 == 0);
    return grid;
}

// The packing as the user's manual defines it, byte by byte: what lights at panel point (x, y) is
// the picture's point after the turn, then the left-right mirror.
// A clockwise quarter turn takes the picture's left column, bottom to top, to the panel's top
// row; three of them are a quarter turn back.
bool PanelInk(const TInkGrid& picture, const TPacking& p, int x, int y) {
    // Works backwards from panel to picture, so the mirror, applied last on the way out, is undone
    // first. With quarter turns the other order would give a different point: on a 5 x 8 panel
    // turned 90 and mirrored, panel (0, 0) becomes x = 4 and then picture (0, 0).
    if (p.mirror) x = p.width - 1 - x;
    // In a quarter turn the panel's y runs along the picture's width and its x along the picture's
    // height, hence the picture's own sizes here and not the panel's.
    if (p.turn == 90) return picture.At(y, picture.Height() - 1 - x);
    if (p.turn == 180) return picture.At(p.width - 1 - x, p.height - 1 - y);
    if (p.turn == 270) return picture.At(picture.Width() - 1 - y, x);
    return picture.At(x, y);
}

// Takes one bit a pixel and a memory exactly as wide as the panel; memory width, column offset and
// pixel format are not looked at, so packings that set them need expectations of their own.
std::vector<std::uint8_t> ExpectedBytes(const TInkGrid& picture, const TPacking& p) {
    std::vector<std::uint8_t> bytes;
    const bool lsb = p.bitOrder == TBitOrder::Lsb;
    if (p.layout == TLayout::Pages) {
        // Counts whole bands of eight rows, so a height that isn't a multiple of 8 would lose its
        // last rows. The sizes used with this function all have such heights.
        for (int band = 0; band < p.height / 8; ++band) {
            for (int x = 0; x < p.width; ++x) {
                int byte = 0;
                // Bit k of a byte is row 8 * band + k in Lsb order and the reverse in Msb. Panel
                // point (11, 15) of a 12-wide panel is band 1, k = 7: byte 23, value 0x80 for Lsb
                // or 0x01 for Msb.
                for (int k = 0; k < 8; ++k)
                    if (PanelInk(picture, p, x, 8 * band + k)) byte |= 1 << (lsb ? k : 7 - k);
                bytes.push_back(static_cast<std::uint8_t>(byte));
            }
        }
    } else {
        for (int y = 0; y < p.height; ++y) {
            for (int group = 0; group * 8 < p.width; ++group) {
                int byte = 0;
                // The second condition stops at the panel's edge, leaving the rest of a short last
                // byte at zero. A 13-pixel row takes two bytes, the second with five pixels and
                // three blank bits.
                for (int i = 0; i < 8 && group * 8 + i < p.width; ++i)
                    if (PanelInk(picture, p, group * 8 + i, y)) byte |= 1 << (lsb ? i : 7 - i);
                bytes.push_back(static_cast<std::uint8_t>(byte));
            }
        }
    }
    return bytes;
}

// Names the failing combination in assertion messages, since the loops run many packings through
// the same lines.
std::string Describe(const TPacking& p) {
    return std::to_string(p.width) + "x" + std::to_string(p.height) + " turn " +
           std::to_string(p.turn) + (p.mirror ? " mirror" : "") +
           (p.layout == TLayout::Pages ? " pages" : " rows") +
           (p.bitOrder == TBitOrder::Lsb ? " lsb" : " msb");
}

TEST(Packing, OnePointLandsWhereTheLayoutSays) {
    // Picture point (0, 0) of a 12 x 16 panel: the byte and value each packing gives it.
    TInkGrid picture(12, 16);
    picture.Set(0, 0, true);
    const struct {
        int turn;
        bool mirror;
        TLayout layout;
        TBitOrder order;
        std::size_t index;
        std::uint8_t value;
    } cases[] = {
        {0, false, TLayout::Pages, TBitOrder::Lsb, 0, 0x01},
        {0, false, TLayout::Pages, TBitOrder::Msb, 0, 0x80},
        {0, true, TLayout::Pages, TBitOrder::Lsb, 11, 0x01},
        {180, false, TLayout::Pages, TBitOrder::Lsb, 12 + 11, 0x80},  // (11, 15): band 1, row 7
        {180, true, TLayout::Pages, TBitOrder::Lsb, 12, 0x80},        // (0, 15)
        {0, false, TLayout::Rows, TBitOrder::Msb, 0, 0x80},
        {0, false, TLayout::Rows, TBitOrder::Lsb, 0, 0x01},
        {0, true, TLayout::Rows, TBitOrder::Msb, 1, 0x10},  // x = 11: second byte, pixel 3
        {180, false, TLayout::Rows, TBitOrder::Msb, 2 * 15 + 1, 0x10},
        {180, true, TLayout::Rows, TBitOrder::Msb, 2 * 15, 0x80},
    };
    // The reference packer is checked against the hand-made table as well as the real one; the
    // broad comparison further down would prove little if both shared a mistake.
    for (const auto& c : cases) {
        const TPacking packing{12, 16, c.turn, c.mirror, c.layout, c.order};
        // Starts as zeros, 24 bytes for the pages layout and 32 for rows, so the comparison also
        // fails if a stray bit is lit anywhere else.
        std::vector<std::uint8_t> expected(packing.FrameBytes());
        expected[c.index] = c.value;
        EXPECT_EQ(FrameBytesOf(picture, packing), expected) << Describe(packing);
        EXPECT_EQ(ExpectedBytes(picture, packing), expected) << Describe(packing);
    }
}

// The place a grey or colour pixel is told at is where its packed value lies: its first byte, and
// within a shared byte, its lowest bit.
TEST(Packing, AGreyOrColourPixelsPlaceIsWhereItsValueLies) {
    struct TRow {
        TPixelFormat pixel;
        TBitOrder bitOrder;
        TByteOrder byteOrder;
        int memoryWidth, columnOffset;
    };
    const TRow rows[] = {
        {TPixelFormat::Grey2, TBitOrder::Msb, TByteOrder::Big, 0, 0},
        {TPixelFormat::Grey2, TBitOrder::Lsb, TByteOrder::Big, 0, 0},
        {TPixelFormat::Grey4, TBitOrder::Msb, TByteOrder::Big, 14, 3},
        {TPixelFormat::Grey8, TBitOrder::Msb, TByteOrder::Big, 0, 0},
        {TPixelFormat::Rgb565, TBitOrder::Msb, TByteOrder::Little, 0, 0},
        {TPixelFormat::Rgb888, TBitOrder::Msb, TByteOrder::Big, 12, 1},
    };
    for (const TRow& row : rows) {
        TPacking packing;
        packing.width = 10;
        packing.height = 3;
        packing.turn = 0;
        packing.layout = TLayout::Rows;
        packing.pixel = row.pixel;
        packing.bitOrder = row.bitOrder;
        packing.byteOrder = row.byteOrder;
        packing.memoryWidth = row.memoryWidth;
        packing.columnOffset = row.columnOffset;
        const int bits = BitsPerPixel(row.pixel);
        // The first pixel, one inside a row and the last of the 10 x 3 picture, so that both the
        // step along a row and the step between rows count.
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{3, 1}, std::pair{9, 2}}) {
            TPixelGrid picture{10, 3, std::vector<std::uint32_t>(30, 0)};
            // Only the value's lowest bit, then all of it.
            picture.values[static_cast<std::size_t>(y * 10 + x)] = 1;
            const std::vector<std::uint8_t> lowest = PixelFrameBytesOf(picture, packing);
            // Filling the whole value makes each byte of the pixel nonzero, so the first nonzero
            // byte is where the pixel starts in either byte order. A value of 1 wouldn't do: in a
            // big-endian 16-bit pixel it shows in the second byte.
            picture.values[static_cast<std::size_t>(y * 10 + x)] = (1u << bits) - 1;
            const std::vector<std::uint8_t> all = PixelFrameBytesOf(picture, packing);
            const TBitPlace place = BitPlaceOf(packing, x, y);
            const auto first = std::find_if(all.begin(), all.end(), [](int b) { return b != 0; });
            EXPECT_EQ(static_cast<std::size_t>(first - all.begin()), place.address)
                << PixelFormatName(row.pixel) << " at " << x << "," << y;
            // Equality with a single shifted bit also shows that the neighbours sharing the byte
            // stay blank. Pixels of a byte or more have only their address checked here.
            if (bits < 8) {
                EXPECT_EQ(lowest[place.address], 1 << place.bit)
                    << PixelFormatName(row.pixel) << " at " << x << "," << y;
            }
        }
    }
}

TEST(Packing, EveryPanelAndOrientationPacksByTheDefinitions) {
    // Heights are multiples of 8 because the pages layout needs whole bands. Widths 1 and 13 leave
    // a part-filled last byte in the rows layout, and the long thin panels make a mix-up of width
    // and height plain.
    const struct {
        int width, height;
    } sizes[] = {{128, 32}, {128, 64}, {1, 8}, {13, 16}, {72, 40}, {1024, 8}, {8, 1024}};
    unsigned seed = 1;
    for (const auto& size : sizes) {
        for (const int turn : {0, 90, 180, 270}) {
            for (const bool mirror : {false, true}) {
                for (const TLayout layout : {TLayout::Pages, TLayout::Rows}) {
                    for (const TBitOrder order : {TBitOrder::Lsb, TBitOrder::Msb}) {
                        const TPacking packing{size.width, size.height, turn,
                                               mirror,     layout,      order};
                        // The picture is made in its own shape, not the panel's: a quarter turn
                        // swaps the sides, so a 128 x 32 panel turned 90 takes a picture 32 wide
                        // and 128 high.
                        const TPanelSize shape = packing.PictureSize();
                        const TInkGrid picture = RandomGrid(shape.width, shape.height, ++seed);
                        const std::vector<std::uint8_t> bytes = FrameBytesOf(picture, packing);
                        EXPECT_EQ(bytes.size(), packing.FrameBytes()) << Describe(packing);
                        EXPECT_EQ(bytes, ExpectedBytes(picture, packing)) << Describe(packing);
                        EXPECT_EQ(UnpackedPanel(bytes, packing), PanelGrid(picture, packing))
                            << Describe(packing);
                        // Unpacking gives the panel as lit, and undoing the orientation must then
                        // bring back the very picture that went in.
                        EXPECT_EQ(PictureGrid(UnpackedPanel(bytes, packing), packing), picture)
                            << Describe(packing);
                    }
                }
            }
        }
    }
}

TEST(Packing, QuarterTurnsTakeTheCornersClockwise) {
    // The corners of an 8 x 5 picture (top left, top right, bottom right, bottom left) and where
    // each lands on the 5 x 8 panel, read off a drawing of the turned card.
    const TPoint corners[] = {{0, 0}, {7, 0}, {7, 4}, {0, 4}};
    const struct {
        int turn;
        bool mirror;
        TPoint landing[4];
    } cases[] = {
        {90, false, {{4, 0}, {4, 7}, {0, 7}, {0, 0}}},
        {270, false, {{0, 7}, {0, 0}, {4, 0}, {4, 7}}},
        {90, true, {{0, 0}, {0, 7}, {4, 7}, {4, 0}}},
        {270, true, {{4, 7}, {4, 0}, {0, 0}, {0, 7}}},
    };
    for (const auto& c : cases) {
        const TPacking packing{5, 8, c.turn, c.mirror, TLayout::Pages, TBitOrder::Lsb};
        // Asserted, not merely expected, because the corner coordinates below fit only a picture
        // of 8 x 5.
        ASSERT_EQ(packing.PictureSize().width, 8);
        ASSERT_EQ(packing.PictureSize().height, 5);
        for (int i = 0; i < 4; ++i) {
            // One corner to a picture, so two corners landing in each other's places can't cancel
            // out.
            TInkGrid picture(8, 5);
            picture.Set(corners[i].x, corners[i].y, true);
            TInkGrid expected(5, 8);
            expected.Set(c.landing[i].x, c.landing[i].y, true);
            EXPECT_EQ(PanelGrid(picture, packing), expected)
                << c.turn << (c.mirror ? " mirror" : "") << " corner " << i;
            // In memory: page 0 holds rows 0 to 7, one byte a column.
            std::vector<std::uint8_t> bytes(5);
            // A single band in Lsb order makes the landing column the byte index and the landing
            // row the bit: the top right corner turned 90 lands at (4, 7), which is byte 4, value
            // 0x80.
            bytes[static_cast<std::size_t>(c.landing[i].x)] =
                static_cast<std::uint8_t>(1u << c.landing[i].y);
            EXPECT_EQ(FrameBytesOf(picture, packing), bytes);
        }
    }
}

TEST(Packing, AWiderMemoryKeepsThePanelAtItsColumnOffset) {
    // A 132-column controller memory behind a 128-column glass, two blank columns each side.
    TPacking packing{128, 8, 0, false, TLayout::Pages, TBitOrder::Lsb};
    packing.memoryWidth = 132;
    packing.columnOffset = 2;
    TInkGrid picture(128, 8);
    picture.Set(0, 0, true);
    picture.Set(127, 7, true);
    std::vector<std::uint8_t> expected(132);
    // Panel column 0 sits at memory column 2, and column 127 at 127 + 2 = 129, where row 7 is the
    // top bit. Bytes 0, 1, 130 and 131 stay zero.
    expected[2] = 0x01;
    expected[129] = 0x80;
    EXPECT_EQ(packing.FrameBytes(), 132u);
    EXPECT_EQ(FrameBytesOf(picture, packing), expected);
    EXPECT_EQ(UnpackedPanel(expected, packing), picture);
    EXPECT_FALSE(packing.IsTheWindow());
}

TEST(Packing, TheGeneralPackerAgreesWithTheWindowsConversion) {
    const TPacking window;
    // The comparison below means something only while default settings describe the window's own
    // format, so a changed default stops the test here.
    ASSERT_TRUE(window.IsTheWindow());
    for (unsigned seed = 0; seed < 20; ++seed) {
        const TInkGrid picture = RandomGrid(128, 32, seed);
        const TBandBytes windows = ConvertedFrame([&](int x, int y) {
                                       return picture.At(x, y) ? clBlack : clWhite;
                                   }).BandBytes();
        const std::vector<std::uint8_t> expected(windows.begin(), windows.end());
        EXPECT_EQ(FrameBytesOf(picture, window), expected) << seed;
        // Orienting first and packing afterwards must give the same bytes as the single call.
        EXPECT_EQ(PackedPanel(PanelGrid(picture, window), window), expected) << seed;
    }
}

TEST(Packing, RowsPadShortBytesWithBlankBits) {
    TInkGrid picture(10, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) picture.Set(x, y, true);
    const TPacking msb{10, 8, 0, false, TLayout::Rows, TBitOrder::Msb};
    const TPacking lsb{10, 8, 0, false, TLayout::Rows, TBitOrder::Lsb};
    // Ten pixels leave two for the second byte: bits 7 and 6 in Msb order make 0xC0, bits 0 and 1
    // in Lsb order make 0x03.
    EXPECT_EQ(FrameBytesOf(picture, msb)[1], 0xC0);
    EXPECT_EQ(FrameBytesOf(picture, lsb)[1], 0x03);
    // Whatever the padding bits hold, reading back gives the panel's ten columns.
    std::vector<std::uint8_t> bytes(16, 0xFF);
    EXPECT_EQ(UnpackedPanel(bytes, msb), picture);
}

}  // namespace
