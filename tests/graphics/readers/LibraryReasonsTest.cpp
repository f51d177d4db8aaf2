// The decoding libraries' own error texts never reach the user: each fault they report comes out
// as one of our reasons, which the command line's catalogue translates.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/Exception.h"
#include "platform/graphics/DecodedImage.h"
#include "platform/graphics/readers/Readers.h"
#include "tests/graphics/readers/PictureBuilders.h"

namespace {

using namespace pictures;

// Colour type 2 takes three samples a pixel, hence the 24 bytes for 4 x 2.
TBytes SmallPng() { return PngFile(4, 2, 2, TBytes(4 * 2 * 3, 0x80)); }
TBytes SmallJpeg() { return JpegFile(16, 16, std::vector<std::uint32_t>(16 * 16, 0x204060)); }
// The two colours make a 6-byte global table, which the unknown block row counts on to find the
// first block after it.
TBytes SmallGif() {
    return GifFile(2, 2, {0x000000, 0xFFFFFF}, {TGifFrame{0, 0, 2, 2, {0, 1, 1, 0}}});
}

// The offset of the PNG chunk `type`'s data.
std::size_t ChunkData(const TBytes& png, const char* type) {
    // Starts after the 8-byte signature and goes on while a chunk's length and type still fit in
    // the file.
    for (std::size_t at = 8; at + 8 <= png.size();) {
        const std::size_t length = std::size_t{png[at]} << 24 | std::size_t{png[at + 1]} << 16 |
                                   std::size_t{png[at + 2]} << 8 | png[at + 3];
        if (std::equal(type, type + 4, png.begin() + static_cast<std::ptrdiff_t>(at + 4)))
            return at + 8;
        // Besides its data a chunk has 4 bytes each of length, type and CRC. The length field
        // counts none of these.
        at += length + 12;
    }
    // No such chunk. The result is then one past the last byte and can't be used as an index.
    return png.size();
}

// Each row builds its file when its turn comes and hands it to one reader, which has to throw
// EInvalidGraphic with both the message and the reason named. Any other exception leaves the loop
// and fails the test, so the rows after it aren't tried.
TEST(LibraryReasons, EachFaultALibraryReportsIsOneOfOurReasons) {
    const struct {
        const char* fault;
        std::function<TBytes()> file;
        std::function<void(const TBytes&)> read;
        TMessage message;
        std::string reason;
    } rows[] = {
        {"PNG header checksum",
         [] {
             TBytes png = SmallPng();
             // IHDR has 13 bytes of data, so this is the first byte of its CRC. The header itself
             // stays valid.
             png[ChunkData(png, "IHDR") + 13] ^= 0xFF;
             return png;
         },
         [](const TBytes& b) { ReadPng(b); }, TMessage::BadPng, "bad checksum"},
        {"PNG width zero",
         [] {
             // AppendChunk computes a matching CRC, so the zero width is the fault met here and
             // not a bad checksum.
             TBytes png = PngSignature();
             AppendChunk(png, "IHDR", PngHeader(0, 2, 2));
             AppendChunk(png, "IEND", {});
             return png;
         },
         [](const TBytes& b) { ReadPng(b); }, TMessage::BadPng, "bad header"},
        {"PNG compressed data",
         [] {
             TBytes png = PngSignature();
             AppendChunk(png, "IHDR", PngHeader(4, 2, 2));
             // 78 9C is a well-formed zlib header. The FF after it opens a deflate block of the
             // reserved type 3, so inflating fails there.
             AppendChunk(png, "IDAT", {0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0xFF});
             AppendChunk(png, "IEND", {});
             return png;
         },
         [](const TBytes& b) { ReadPng(b); }, TMessage::BadPng, "bad compressed data"},
        {"PNG unknown critical chunk",
         [] {
             TBytes png = PngSignature();
             AppendChunk(png, "IHDR", PngHeader(4, 2, 2));
             // A capital first letter marks a chunk as critical, which a decoder may not skip when
             // it doesn't know it.
             AppendChunk(png, "ABCD", {1, 2, 3});
             AppendChunk(png, "IEND", {});
             return png;
         },
         [](const TBytes& b) { ReadPng(b); }, TMessage::BadPng, "missing or unknown chunk"},
        {"JPEG cut short",
         [] {
             TBytes jpeg = SmallJpeg();
             jpeg.resize(jpeg.size() / 2);
             return jpeg;
         },
         [](const TBytes& b) { ReadJpeg(b); }, TMessage::BadJpeg, "file cut short"},
        {"JPEG two start markers",
         [] {
             TBytes jpeg = SmallJpeg();
             // Offset 2 is right behind the file's own start marker, so the two FF D8 pairs stand
             // next to each other.
             jpeg.insert(jpeg.begin() + 2, {0xFF, 0xD8});
             return jpeg;
         },
         [](const TBytes& b) { ReadJpeg(b); }, TMessage::BadJpeg, "bad header"},
        {"GIF unknown block",
         [] {
             TBytes gif = SmallGif();
             // The signature takes 6 bytes, the screen descriptor 7 and the colour table 2 * 3, so
             // offset 19 is where the first block begins. 0x55 is neither an extension (0x21), an
             // image (0x2C) nor the trailer (0x3B).
             gif[13 + 2 * 3] = 0x55;
             return gif;
         },
         [](const TBytes& b) { ReadGif(b, false); }, TMessage::BadGif, "unknown block"},
        {"GIF cut inside the screen descriptor",
         [] {
             TBytes gif = SmallGif();
             // Leaves the 6-byte signature whole, and 3 of the descriptor's 7 bytes.
             gif.resize(9);
             return gif;
         },
         [](const TBytes& b) { ReadGif(b, false); }, TMessage::BadGif, "bad header"},
    };
    for (const auto& row : rows) {
        try {
            row.read(row.file());
            ADD_FAILURE() << row.fault << ": read";
        } catch (const EInvalidGraphic& error) {
            // The fault's name goes with each check because the loop sets no trace.
            EXPECT_EQ(error.Id(), row.message) << row.fault;
            EXPECT_EQ(error.Reason(), row.reason) << row.fault;
        }
    }
}

}  // namespace
