/*
 * Checks how a 128 x 32 one-bit frame is read from a colour function, given a half turn and packed
 * into 512 bytes. Each test builds a frame from a small lambda, then compares single points, whole
 * frames or the byte array. A packed byte covers eight rows of one column with the top row in bit
 * 0, and the bytes run through the 128 columns of a band before the next band starts.
 */
#include "core/MonoFrame.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

TMonoFrame Uniform(TColor colour) {
    return TMonoFrame::FromColours([colour](int, int) { return colour; });
}

TMonoFrame SinglePoint(int inkX, int inkY) {
    return TMonoFrame::FromColours(
        [=](int x, int y) { return x == inkX && y == inkY ? clBlack : clWhite; });
}

TEST(MonoFrame, ReadsEveryPointOnceRowByRow) {
    std::vector<std::pair<int, int>> calls;
    TMonoFrame::FromColours([&](int x, int y) {
        calls.emplace_back(x, y);
        return clWhite;
    });
    ASSERT_EQ(calls.size(), 4096u);
    // The x coordinate runs fastest, so call 300 must be for (44, 2), since 300 = 2 * 128 + 44.
    for (std::size_t i = 0; i < calls.size(); ++i) {
        ASSERT_EQ(calls[i], std::make_pair(static_cast<int>(i % 128), static_cast<int>(i / 128)));
    }
}

TEST(MonoFrame, OnlyExactWhiteIsBlank) {
    const struct {
        TColor colour;
        int ink;
    } cases[] = {
        {clWhite, 0},
        {clBlack, 1},
        {RGB(254, 254, 254), 1},
        {RGB(254, 255, 255), 1},
        {RGB(255, 255, 254), 1},
        {kInvalidColour, 1},
        {0x01FFFFFF, 1},  // a non-colour whose colour bits are white
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Uniform(c.colour).InkAt(3, 4), c.ink) << std::hex << c.colour;
    }
}

TEST(MonoFrame, UniformFramesPackToUniformBytes) {
    for (const TColor colour : {clWhite, clBlack}) {
        const TBandBytes bytes = Uniform(colour).Turned().BandBytes();
        const std::uint8_t expected = colour == clWhite ? 0x00 : 0xFF;
        for (const std::uint8_t b : bytes) ASSERT_EQ(b, expected);
    }
}

// For source (5, 9), the half turn gives (127 - 5, 31 - 9) = (122, 22). Row 22 is in band 2 at bit
// 6, hence 0x40, and the index is 2 * 128 + 122 = 378.
TEST(MonoFrame, SinglePointTurnsAndPacksIntoItsByte) {
    const struct {
        int sourceX, sourceY, turnedX, turnedY, band, column;
        std::uint8_t value;
        int index;
    } cases[] = {
        {0, 0, 127, 31, 3, 127, 0x80, 511}, {127, 31, 0, 0, 0, 0, 0x01, 0},
        {0, 31, 127, 0, 0, 127, 0x01, 127}, {127, 0, 0, 31, 3, 0, 0x80, 384},
        {5, 9, 122, 22, 2, 122, 0x40, 378},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "source (" << c.sourceX << ", " << c.sourceY << ")");
        const TMonoFrame turned = SinglePoint(c.sourceX, c.sourceY).Turned();
        EXPECT_EQ(turned.InkAt(c.turnedX, c.turnedY), 1);
        EXPECT_EQ(turned.BandByte(c.band, c.column), c.value);
        const TBandBytes bytes = turned.BandBytes();
        for (int n = 0; n < 512; ++n) {
            ASSERT_EQ(bytes[n], n == c.index ? c.value : 0) << "index " << n;
        }
    }
}

TEST(MonoFrame, UnreadablePointsBeyondASmallSourceAreInk) {
    // A source that can only read a 64 x 16 area; inside it, a checkerboard.
    const TMonoFrame turned = TMonoFrame::FromColours([](int x, int y) {
                                  if (x >= 64 || y >= 16) return kInvalidColour;
                                  return (x + y) % 2 ? clBlack : clWhite;
                              }).Turned();
    const TBandBytes bytes = turned.BandBytes();
    for (int n = 0; n < 512; ++n) {
        const int band = n / 128;
        const int column = n % 128;
        // The half turn moves the readable corner to bands 2 and 3, columns 64 to 127. An odd
        // column there has ink on even rows, which sets bits 0, 2, 4 and 6 and makes 0x55.
        if (band < 2 || column < 64) {
            ASSERT_EQ(bytes[n], 0xFF) << n;
        } else {
            // Turned cell (x, y) comes from (127 - x, 31 - y): ink where x + y is odd.
            ASSERT_EQ(bytes[n], column % 2 ? 0x55 : 0xAA) << n;
        }
    }
}

TEST(MonoFrame, HalfTurnTwiceIsTheStartAndIsNoMirror) {
    const TMonoFrame frame = TMonoFrame::FromColours(
        [](int x, int y) { return (x * 7 + y * 3) % 5 ? clWhite : clBlack; });
    EXPECT_EQ(frame.Turned().Turned(), frame);
    // A flip also undoes itself when done twice, so a single off-centre point is needed to tell
    // them apart. An upside-down flip alone would put it at (1, 29), a left-right mirror alone at
    // (126, 2).
    const TMonoFrame corner = SinglePoint(1, 2).Turned();
    EXPECT_EQ(corner.InkAt(126, 29), 1);
    EXPECT_EQ(corner.InkAt(1, 29), 0);
    EXPECT_EQ(corner.InkAt(126, 2), 0);
}

}  // namespace
