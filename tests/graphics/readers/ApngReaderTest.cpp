// Animated PNGs: every frame as it shows, by each frame's blend and disposal, on a 4 x 1 picture.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/Exception.h"
#include "platform/graphics/readers/Readers.h"
#include "tests/graphics/readers/PictureBuilders.h"

namespace {

using pictures::TApngFrame;
using pictures::TBytes;

// Builds small animations in memory with ApngFile, reads them through ReadApngInto and compares
// what a recording sink gathered with pixel rows written out by hand. Rgba and Frame turn pixel
// lists into one-row frames, and TFrames starts a new picture at each Begin, so one comparison
// covers the number, order and composed content of the frames. The remaining tests expect a PNG
// without animation to yield zero frames, and broken files to raise EInvalidGraphic with a set
// reason.
constexpr std::uint32_t kBlue = 0xFF0000FF, kRed = 0xFFFF0000, kBlack = 0xFF000000, kClear = 0;

// RGBA bytes of 0xAARRGGBB pixels.
TBytes Rgba(const std::vector<std::uint32_t>& pixels) {
    TBytes bytes;
    // Alpha moves from the top byte to the last: kRed, 0xFFFF0000, becomes FF 00 00 FF.
    for (const std::uint32_t p : pixels)
        bytes.insert(bytes.end(),
                     {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                      static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 24)});
    return bytes;
}

// The width is the number of pixels, and top and height are fixed at 0 and 1, so Frame(1, {kClear,
// kRed}) covers columns 1 and 2. The defaults leave the frame in place and overwrite what lies
// under it.
TApngFrame Frame(int left, const std::vector<std::uint32_t>& pixels, int dispose = 0,
                 int blend = 0) {
    return {left, 0, static_cast<int>(pixels.size()), 1, dispose, blend, Rgba(pixels)};
}

// Each frame as it comes, whole.
class TFrames : public TImageSink {
public:
    void Pixels(int y, int firstX, int stepX, int count, const std::uint32_t* argb) override {
        // Writes go to the newest picture, so Begin must have run first. The step lets a row
        // arrive as scattered columns.
        for (int i = 0; i < count; ++i)
            frames.back()[static_cast<std::size_t>(y * width_ + firstX + i * stepX)] = argb[i];
    }
    std::vector<std::vector<std::uint32_t>> frames;

protected:
    TImageWindow Begin(int width, int height) override {
        width_ = width;
        // The filler is none of the colours expected, so a pixel that the reader never delivers
        // fails the comparison.
        frames.emplace_back(static_cast<std::size_t>(width * height), 0x12345678u);
        return {0, 0, width, height};
    }

private:
    int width_ = 0;
};

TEST(ApngFrames, EachFrameIsThePictureAsItShows) {
    const TApngFrame allBlue = Frame(0, {kBlue, kBlue, kBlue, kBlue});
    const std::vector<std::uint32_t> blue = {kBlue, kBlue, kBlue, kBlue};
    const struct {
        const char* what;
        std::vector<TApngFrame> frames;
        std::vector<std::vector<std::uint32_t>> shown;
        // Only the last row sets this to false; its three stored images then show as two frames.
        bool firstIsDefault = true;
    } rows[] = {
        {"a source blend lays transparent pixels on as they are",
         {allBlue, Frame(1, {kClear, kRed})},
         {blue, {kBlue, kClear, kRed, kBlue}}},
        {"an over blend keeps what shows through",
         {allBlue, Frame(1, {kClear, kRed}, 0, 1)},
         {blue, {kBlue, kBlue, kRed, kBlue}}},
        {"disposal to transparent clears the frame's rectangle",
         {allBlue, Frame(1, {kBlack, kBlack}, 1), Frame(3, {kRed})},
         {blue, {kBlue, kBlack, kBlack, kBlue}, {kBlue, kClear, kClear, kRed}}},
        {"disposal to what was before restores it",
         {allBlue, Frame(1, {kBlack, kBlack}, 2), Frame(3, {kRed})},
         {blue, {kBlue, kBlack, kBlack, kBlue}, {kBlue, kBlue, kBlue, kRed}}},
        {"the first frame's disposal to what was before clears it",
         {Frame(0, blue, 2), Frame(3, {kRed}, 0, 1)},
         {blue, {kClear, kClear, kClear, kRed}}},
        {"a default image outside the animation is not a frame",
         {Frame(0, {kRed, kRed, kRed, kRed}), Frame(2, {kBlue}, 0, 1)},
         {{kRed, kRed, kRed, kRed}, {kRed, kRed, kBlue, kRed}},
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // ApngFile uses the last argument only when firstIsDefault is false. Its black and clear
        // pixels would then show up if the separate image leaked into the red first frame.
        const TBytes png =
            pictures::ApngFile(4, 1, row.frames, row.firstIsDefault, Rgba({kBlack, 0, 0, 0}));
        TFrames sink;
        EXPECT_EQ(ReadApngInto(png, sink), static_cast<int>(row.shown.size()));
        EXPECT_EQ(sink.frames, row.shown);
        // The count taken without a sink has to agree with the full read.
        EXPECT_EQ(ApngFrameCount(png), static_cast<int>(row.shown.size()));
    }
}

TEST(ApngFrames, APngThatIsNoAnimationIsLeftToThePlainReader) {
    // PngFile writes no acTL chunk, and the sink must stay untouched so that another reader can
    // start afresh.
    const TBytes png = pictures::PngFile(1, 1, 0, {7});
    TFrames sink;
    EXPECT_EQ(ReadApngInto(png, sink), 0);
    EXPECT_TRUE(sink.frames.empty());
    EXPECT_EQ(ApngFrameCount(png), 0);
}

TEST(ApngFrames, AFrameOutsideThePictureOrWithDamagedDataIsRefused) {
    TBytes damaged = pictures::ApngFile(4, 1, {Frame(0, {kRed}), Frame(1, {kBlue})});
    // The last fdAT's last data byte, before its CRC and IEND's 12 bytes.
    damaged[damaged.size() - 12 - 4 - 1] ^= 0xFF;
    // The second frame's control numbered as if a chunk before it were lost.
    TBytes unordered = pictures::ApngFile(4, 1, {Frame(0, {kRed}), Frame(1, {kBlue})});
    const char* const kControl = "fcTL";
    const auto first = std::search(unordered.begin(), unordered.end(), kControl, kControl + 4);
    // Starting past the first match's four letters keeps the search from finding the same chunk
    // again.
    const auto second = std::search(first + 4, unordered.end(), kControl, kControl + 4);
    ASSERT_NE(second, unordered.end());
    // The sequence number follows the four type letters in big-endian order, so offset 7 is its
    // low byte, which goes from 1 to 9.
    second[7] = 9;
    // In the first row the frame starts at column 3 and is 2 wide, so it ends at 5 on a picture 4
    // wide.
    const struct {
        const char* what;
        TBytes png;
        std::string reason;
    } rows[] = {
        {"past the right edge",
         pictures::ApngFile(4, 1, {Frame(0, {kRed}), Frame(3, {kRed, kRed})}),
         "frame outside the image"},
        {"a damaged frame's data", damaged, "bad frame data checksum"},
        {"frame chunks out of order", unordered, "frame chunks out of sequence"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TFrames sink;
        try {
            ReadApngInto(row.png, sink);
            // This records the failure without leaving the loop, so the later rows still run.
            ADD_FAILURE() << "no exception";
        } catch (const EInvalidGraphic& error) {
            EXPECT_EQ(error.Id(), TMessage::BadPng);
            EXPECT_EQ(error.Reason(), row.reason);
        }
    }
}

}  // namespace
