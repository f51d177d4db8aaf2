// How far a picture reaches into its file: a long tail after it is never read, and a picture cut
// short takes the whole file, so that its decoder still refuses it.
#include "platform/graphics/readers/PictureExtent.h"

#include <gtest/gtest.h>

#include "platform/graphics/ByteSource.h"
#include "tests/graphics/readers/PictureBuilders.h"

namespace {

using pictures::TBytes;

std::vector<std::uint32_t> Noise(int width, int height) {
    std::vector<std::uint32_t> rgb;
    std::uint32_t state = 12345;
    for (int i = 0; i < width * height; ++i) {
        state = state * 1103515245u + 12345u;
        rgb.push_back(state >> 8 & 0xFFFFFF);
    }
    return rgb;
}

TBytes InterlacedGif() {
    // Extensions, a local colour table and an image of many sub-blocks.
    std::vector<std::uint8_t> indices(64 * 40);
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint8_t>(i * 7);
    std::vector<std::uint32_t> colours(256);
    for (std::uint32_t i = 0; i < 256; ++i) colours[i] = i * 0x010101u;
    return pictures::GifFile(64, 40, {0, 0xFFFFFF},
                             {{0, 0, 64, 40, indices, 3, 1, 10, colours},
                              {5, 5, 10, 10, std::vector<std::uint8_t>(100, 1), -1, 2, 20}});
}

}  // namespace

TEST(PictureExtent, EndsWhereThePictureEndsWhateverFollows) {
    const std::vector<std::uint32_t> noise = Noise(64, 48);
    const struct {
        const char* what;
        TBytes bytes;
        std::uint64_t (*extent)(TByteSource&);
    } pictures[] = {
        {"PNG", pictures::PngFile(3, 2, 0, {0, 128, 255, 1, 2, 3}), PngExtent},
        {"APNG",
         pictures::ApngFile(2, 1,
                            {{0, 0, 2, 1, 0, 0, TBytes(8, 200)}, {1, 0, 1, 1, 1, 1, TBytes(4, 9)}}),
         PngExtent},
        {"GIF", InterlacedGif(), GifExtent},
        {"baseline JPEG", pictures::JpegFile(64, 48, noise), JpegExtent},
        {"JPEG with EXIF", pictures::JpegFile(64, 48, noise, 6, true), JpegExtent},
        {"progressive JPEG", pictures::JpegFile(64, 48, noise, 0, false, true), JpegExtent},
        {"JPEG with restart markers", pictures::JpegFile(64, 48, noise, 0, false, false, true, 1),
         JpegExtent},
    };
    const TBytes tails[] = {{}, TBytes(100000, 0), TBytes(5000, 0xFF), {0xFF, 0xD9, 0x3B, 'I'}};
    for (const auto& picture : pictures) {
        for (const TBytes& tail : tails) {
            SCOPED_TRACE(std::string(picture.what) + " with a tail of " +
                         std::to_string(tail.size()));
            TBytes file = picture.bytes;
            file.insert(file.end(), tail.begin(), tail.end());
            TMemorySource source(file);
            EXPECT_EQ(picture.extent(source), picture.bytes.size());
        }
        // Cut short anywhere, the whole file is the picture's, for its decoder to refuse.
        for (const std::size_t cut :
             {std::size_t{1}, picture.bytes.size() / 2, picture.bytes.size() - 1}) {
            const TBytes file(picture.bytes.begin(),
                              picture.bytes.begin() + static_cast<long>(cut));
            TMemorySource source(file);
            EXPECT_EQ(picture.extent(source), file.size()) << picture.what << " cut at " << cut;
        }
    }
}
