// The one table of picture kinds, and the one PNG rule for .png files and icons' PNG entries.
#include "platform/graphics/readers/PictureKinds.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <set>
#include <string>

#include "platform/graphics/ByteSource.h"
#include "platform/graphics/DecodedImage.h"
#include "tests/fixtures/ByteWriter.h"
#include "tests/graphics/readers/PictureBuilders.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

using pictures::AppendBigEndian32;
using pictures::AppendChunk;

// An 8-bit grey PNG of one row, with a gamma chunk that a gamma-applying decoder would act on
// (1.0: grey 128 would come out near 186) and a transparent grey level.
TBytes GreyPng(const TBytes& samples) {
    TBytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    TBytes header;
    AppendBigEndian32(header, static_cast<std::uint32_t>(samples.size()));
    AppendBigEndian32(header, 1);
    // Width and height are followed by one byte each for bit depth 8, colour type 0 (grey),
    // compression, filter method and no interlacing, which makes up the 13 bytes of an IHDR.
    header.insert(header.end(), {8, 0, 0, 0, 0});
    AppendChunk(png, "IHDR", header);
    TBytes gamma;
    AppendBigEndian32(gamma, 100000);
    AppendChunk(png, "gAMA", gamma);
    // For a grey PNG tRNS holds one 16-bit sample, high byte first, so these two bytes name level
    // 64.
    AppendChunk(png, "tRNS", {0, 64});
    // A PNG scan line starts with a filter byte; 0 means that the samples follow unfiltered.
    TBytes raw = {0};
    raw.insert(raw.end(), samples.begin(), samples.end());
    // compress takes the buffer's capacity in packedSize and writes back the length it used. The
    // buffer is sized for the worst case and cut afterwards; uncut, the IDAT would end in stray
    // zeros.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    TBytes packed(packedSize);
    compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()));
    packed.resize(packedSize);
    AppendChunk(png, "IDAT", packed);
    AppendChunk(png, "IEND", {});
    return png;
}

// An icon with the PNG as its one entry.
TBytes IconOf(const TBytes& png, std::uint8_t width) {
    TBytes icon;
    AppendU16(icon, 0);
    AppendU16(icon, 1);
    AppendU16(icon, 1);
    // The height is fixed at 1, so this fits one-row PNGs; the width must be the PNG's own and fit
    // a byte.
    icon.insert(icon.end(), {width, 1, 0, 0});
    AppendU16(icon, 1);
    AppendU16(icon, 32);
    AppendU32(icon, static_cast<std::uint32_t>(png.size()));
    // The picture starts after the 6-byte icon header and the one 16-byte entry: 6 + 16 = 22.
    AppendU32(icon, 22);
    icon.insert(icon.end(), png.begin(), png.end());
    return icon;
}

TEST(PictureKinds, AnIconsPngEntryShowsExactlyAsTheSameBytesAsAPng) {
    using pictures::PngFile;
    const struct {
        const char* what;
        TBytes png;
        // As 0xAARRGGBB. A transparent pixel keeps its colour under alpha 0, as grey 64 does in
        // 0x00404040, so a reader that clears such pixels to 0 fails.
        std::vector<std::uint32_t> shown;
    } rows[] = {
        // As stored: no gamma applied, and the transparent level is transparent.
        {"grey with gamma 1.0 and a transparent level",
         GreyPng({0, 64, 128, 200, 255}),
         {0xFF000000, 0x00404040, 0xFF808080, 0xFFC8C8C8, 0xFFFFFFFF}},
        {"palette with an alpha for the first two entries",
         PngFile(4, 1, 3, {0, 1, 2, 1},
                 {{"PLTE", {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF}}, {"tRNS", {0x00, 0x80}}}),
         {0x00FF0000, 0x8000FF00, 0xFF0000FF, 0x8000FF00}},
        {"colour with a transparent colour",
         PngFile(2, 1, 2, {0x10, 0x20, 0x30, 0x10, 0x20, 0x31},
                 {{"tRNS", {0, 0x10, 0, 0x20, 0, 0x30}}}),
         {0x00102030, 0xFF102031}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const TArgbImage asPng = ReadPng(row.png);
        EXPECT_EQ(asPng.pixels, row.shown);
        TIcon icon;
        icon.LoadFromBytes(IconOf(row.png, static_cast<std::uint8_t>(asPng.width)));
        EXPECT_EQ(icon.Image().pixels, asPng.pixels);
    }
}

TEST(PictureKinds, TheWindowAsksForItsFourExtensionsAndTheCommandLineForEveryKind) {
    const struct {
        const char* extension;
        TPictureKind kind;
        bool window;
    } rows[] = {
        {"bmp", TPictureKind::Bitmap, true},   {"BMP", TPictureKind::Bitmap, true},
        {"ico", TPictureKind::Icon, true},     {"emf", TPictureKind::Metafile, true},
        {"WmF", TPictureKind::Metafile, true}, {"png", TPictureKind::Png, false},
        {"jpg", TPictureKind::Jpeg, false},    {"JPEG", TPictureKind::Jpeg, false},
        {"gif", TPictureKind::Gif, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.extension);
        const TPictureReader* any = ReaderForExtension(row.extension, TReaderSet::All);
        ASSERT_NE(any, nullptr);
        EXPECT_EQ(any->kind, row.kind);
        // The same extension is looked up in the narrower set: png must give null here although
        // All has just found its reader.
        EXPECT_EQ(ReaderForExtension(row.extension, TReaderSet::Window) != nullptr, row.window);
    }
    // The whole extension has to match: bm stops short of bmp and bmpx runs past it. cur is
    // unknown here although a cursor's bytes are recognised as an icon by signature.
    for (const char* unknown : {"", "tif", "bm", "bmpx", "cur"}) {
        EXPECT_EQ(ReaderForExtension(unknown, TReaderSet::All), nullptr) << unknown;
    }
    std::set<TPictureKind> kinds;
    // The set folds readers of the same kind into one, so the check counts kinds, not table
    // entries.
    for (const TPictureReader& reader : PictureReaders()) kinds.insert(reader.kind);
    EXPECT_EQ(kinds.size(), 6u);
}

TEST(PictureKinds, EachKindIsKnownByItsSignature) {
    // An enhanced metafile begins with record type 1 and has " EMF" at offset 40, so 44 bytes are
    // the fewest that hold both marks.
    TBytes emf(44, 0);
    emf[0] = 1;
    emf[40] = ' ', emf[41] = 'E', emf[42] = 'M', emf[43] = 'F';
    const struct {
        const char* name;
        TBytes head;
        std::optional<TPictureKind> kind;
    } rows[] = {
        {"bitmap", {'B', 'M', 0, 0}, TPictureKind::Bitmap},
        {"icon", {0, 0, 1, 0, 1, 0}, TPictureKind::Icon},
        {"cursor", {0, 0, 2, 0, 1, 0}, TPictureKind::Icon},
        {"placeable metafile", {0xD7, 0xCD, 0xC6, 0x9A, 0}, TPictureKind::Metafile},
        {"enhanced metafile", emf, TPictureKind::Metafile},
        {"png", GreyPng({1}), TPictureKind::Png},
        {"jpeg", {0xFF, 0xD8, 0xFF, 0xE0}, TPictureKind::Jpeg},
        {"gif87a", {'G', 'I', 'F', '8', '7', 'a'}, TPictureKind::Gif},
        {"gif89a", {'G', 'I', 'F', '8', '9', 'a'}, TPictureKind::Gif},
        {"text", {'h', 'e', 'l', 'l', 'o'}, std::nullopt},
        {"cut png", {0x89, 'P', 'N'}, std::nullopt},
        {"nothing", {}, std::nullopt},
    };
    for (const auto& row : rows) {
        const TPictureReader* reader = ReaderForSignature(row.head);
        // A null reader becomes nullopt, so that unknown input and a wrong kind go through one
        // comparison. Three bytes of the PNG signature, or no bytes at all, must end up there.
        EXPECT_EQ(reader ? std::optional(reader->kind) : std::nullopt, row.kind) << row.name;
    }
}

}  // namespace
