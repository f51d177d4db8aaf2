// TBitmap and its canvas: the pixel read and write the convert command relies on.
#include "platform/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "core/Exception.h"
#include "platform/graphics/readers/Picture.h"
#include "tests/fixtures/BitmapBuilder.h"

namespace {

TEST(Bitmap, NewBitmapIsFilledWithItsColour) {
    TBitmap white(128, 32);
    EXPECT_EQ(white.Width(), 128);
    EXPECT_EQ(white.Height(), 32);
    EXPECT_EQ(white.Pixels(), TColourBuffer(128 * 32, clWhite));
    TBitmap red(2, 1, RGB(255, 0, 0));
    // Colours keep red in the lowest byte, so pure red reads as 0x0000FF.
    EXPECT_EQ(red.Canvas().GetPixel(1, 0), 0x0000FFu);
    TBitmap empty;
    EXPECT_EQ(empty.Width(), 0);
    EXPECT_EQ(empty.Canvas().GetPixel(0, 0), kInvalidColour);
}

TEST(Bitmap, PointsOutsideReadAsTheInvalidColour) {
    TBitmap bitmap(3, 2, clBlack);
    // Both coordinates need their own check: in row-major order (3, 0) has index 3, a real pixel
    // of the next row. The extreme values could overflow an int if the index were computed first.
    const std::pair<int, int> outside[] = {
        {-1, 0}, {0, -1}, {3, 0}, {0, 2}, {INT_MAX, 0}, {0, INT_MIN}, {INT_MIN, INT_MAX}};
    for (const auto& [x, y] : outside)
        EXPECT_EQ(bitmap.Canvas().GetPixel(x, y), kInvalidColour) << x << "," << y;
    EXPECT_EQ(bitmap.Canvas().GetPixel(2, 1), clBlack);
}

TEST(Bitmap, PixelWriteChangesThePointAndNotifiesOnce) {
    TBitmap bitmap(3, 2);
    int changes = 0;
    bitmap.SetOnChange([&] { ++changes; });
    bitmap.Canvas().GetPixel(0, 0);
    EXPECT_EQ(changes, 0) << "a read notifies nothing";
    bitmap.Canvas().SetPixel(2, 1, RGB(1, 2, 3));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(bitmap.Canvas().GetPixel(2, 1), RGB(1, 2, 3));
    EXPECT_EQ(bitmap.Pixel(2, 1), RGB(1, 2, 3));
    bitmap.Canvas().SetPixel(3, 0, clBlack);
    bitmap.Canvas().SetPixel(-1, 0, clBlack);
    EXPECT_EQ(changes, 1) << "writes outside are ignored";
    // Six white pixels less the one written. This also shows that the write at (3, 0) did not
    // spill into (0, 1).
    EXPECT_EQ(std::count(bitmap.Pixels().begin(), bitmap.Pixels().end(), clWhite), 5);
}

TEST(Bitmap, FailedLoadKeepsTheContentAndSendsNoChange) {
    TBitmapBuilder builder;
    builder.palette = {RGB(9, 9, 9)};
    // Two rows of 3 pixels padded to 4, all index 0.
    builder.pixels = std::vector<std::uint8_t>(8, 0);
    const std::vector<std::uint8_t> file = builder.File();

    TBitmap bitmap(1, 1, clBlack);
    int changes = 0;
    bitmap.SetOnChange([&] { ++changes; });
    // One missing byte makes the load throw. Decoding must therefore succeed before the old pixels
    // are replaced or a change is sent.
    const std::vector<std::uint8_t> cut(file.begin(), file.end() - 1);
    EXPECT_THROW(bitmap.LoadFromBytes(cut), EInvalidGraphic);
    EXPECT_EQ(bitmap.Width(), 1);
    EXPECT_EQ(bitmap.Pixel(0, 0), clBlack);
    EXPECT_EQ(changes, 0);

    bitmap.LoadFromBytes(file);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(bitmap.Width(), 3);
    EXPECT_EQ(bitmap.Pixels(), TColourBuffer(6, RGB(9, 9, 9)));
}

TEST(Picture, ForwardsChangesOfItsGraphic) {
    TPicture picture;
    int changes = 0;
    picture.SetOnChange([&] { ++changes; });
    // Replacing the graphic counts as one change, and the picture then listens to the new bitmap,
    // so the canvas write below arrives as the second.
    picture.SetGraphic(std::make_unique<TBitmap>(2, 2));
    EXPECT_EQ(changes, 1);
    ASSERT_NE(picture.Bitmap(), nullptr);
    picture.Bitmap()->Canvas().SetPixel(0, 0, clBlack);
    EXPECT_EQ(changes, 2);
    // Removing the graphic notifies too.
    picture.SetGraphic(nullptr);
    EXPECT_TRUE(picture.Empty());
    EXPECT_EQ(changes, 3);
}

}  // namespace
