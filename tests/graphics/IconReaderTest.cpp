// The icon reader: icons built in code for the rules, then other projects' icons with their
// reference renderings, and their known-bad icons.
#include <png.h>

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "core/Exception.h"
#include "platform/graphics/Graphics.h"
#include "tests/fixtures/BitmapBuilder.h"
#include "tests/fixtures/Outcome.h"
#include "tests/fixtures/TestSupport.h"
#include "tests/graphics/ReferenceImages.h"

namespace {

namespace fs = std::filesystem;
using TBytes = std::vector<std::uint8_t>;

// An icon file holding the given images, in order.
TBytes IconFile(const std::vector<TBytes>& images, std::uint16_t type = 1) {
    TBytes file;
    AppendU16(file, 0);
    AppendU16(file, type);
    AppendU16(file, static_cast<std::uint16_t>(images.size()));
    // Images start after the 6-byte directory header and one 16-byte entry per image, so a single
    // image begins at 22. The fault table below counts on that number.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (const TBytes& image : images) {
        file.insert(file.end(), {0, 0, 0, 0});  // size and colour fields: not trusted by the reader
        AppendU16(file, 1);
        AppendU16(file, 32);
        AppendU32(file, static_cast<std::uint32_t>(image.size()));
        AppendU32(file, offset);
        offset += static_cast<std::uint32_t>(image.size());
    }
    for (const TBytes& image : images) file.insert(file.end(), image.begin(), image.end());
    return file;
}

// A square icon image of one colour at the given depth, its AND mask all clear (opaque).
TBytes SolidImage(int side, std::uint16_t bitCount, TColor colour, bool withMask = true) {
    TBitmapBuilder b;
    b.width = side;
    b.height = 2 * side;
    b.bitCount = bitCount;
    // Rows are padded to a multiple of four bytes: 4 pixels at 24 bpp are 96 bits, (96 + 31) / 32
    // = 3 words, so 12 bytes.
    const std::size_t stride = (static_cast<std::size_t>(side) * bitCount + 31) / 32 * 4;
    if (bitCount <= 8) {
        b.palette = {colour};
        b.pixels.assign(stride * side, 0);
    } else {
        for (int y = 0; y < side; ++y) {
            TBytes row;
            for (int x = 0; x < side; ++x) {
                row.insert(row.end(), {BlueOf(colour), GreenOf(colour), RedOf(colour)});
                // Full alpha, so a 32-bpp image counts as having alpha and may do without its
                // mask.
                if (bitCount == 32) row.push_back(0xFF);
            }
            row.resize(stride, 0);
            b.pixels.insert(b.pixels.end(), row.begin(), row.end());
        }
    }
    // The mask has one bit per pixel, with rows padded in the same way: 16 bytes for side 4.
    // Leaving it out gives the maskless images that a test below needs.
    if (withMask) b.pixels.resize(b.pixels.size() + (side + 31) / 32 * 4 * side, 0);
    return b.Dib();
}

// Encodes ARGB values, alpha in the top byte, through libpng's simplified API. Samples go in as
// blue, green, red, alpha, which is each value's bytes from low to high.
TBytes PngImage(int width, int height, const std::vector<std::uint32_t>& argb) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_BGRA;
    TBytes samples;
    for (std::uint32_t p : argb)
        samples.insert(samples.end(), {std::uint8_t(p), std::uint8_t(p >> 8), std::uint8_t(p >> 16),
                                       std::uint8_t(p >> 24)});
    png_alloc_size_t size = 0;
    // With no buffer the call only works out the size needed; the second call writes into a buffer
    // of that size.
    png_image_write_to_memory(&image, nullptr, &size, 0, samples.data(), 0, nullptr);
    TBytes png(size);
    png_image_write_to_memory(&image, png.data(), &size, 0, samples.data(), 0, nullptr);
    png.resize(size);
    return png;
}

TArgbImage Decode(const TBytes& file) {
    TIcon icon;
    icon.LoadFromBytes(file);
    return icon.Image();
}

TOutcome Decodes() { return {kDone, {}}; }
// The same exception class as for a bad bitmap, but with the icon message, also when the fault
// lies in the embedded bitmap's own header.
TOutcome BadIcon(const char* reason) {
    return {Thrown("EInvalidGraphic", EnglishText(TMessage::BadIcon)), reason};
}
TOutcome Short(const char* reason) {
    return {Thrown("EReadError", EnglishText(TMessage::StreamRead)), reason};
}

TOutcome OutcomeOfIcon(const TBytes& file) {
    return OutcomeOf([&] { Decode(file); });
}

TEST(IconReader, TheAndMaskMakesItsSetBitsTransparent) {
    TBitmapBuilder b;
    b.width = 2;
    b.height = 4;
    b.bitCount = 24;
    b.pixels = {1,          2, 3, 4,  5,  6,  0, 0,  // bottom colour row: (3,2,1) (6,5,4)
                7,          8, 9, 10, 11, 12, 0, 0,  // top colour row
                0b01000000, 0, 0, 0,                 // bottom mask row: x = 1 transparent
                0b10000000, 0, 0, 0};                // top mask row: x = 0 transparent
    const TArgbImage image = Decode(IconFile({b.Dib()}));
    ASSERT_EQ(image.width, 2);
    ASSERT_EQ(image.height, 2);
    // The output is top row first, so the second stored colour row leads: (9, 8, 7) is masked out
    // and (12, 11, 10) stays. A masked pixel loses only its alpha; its colour is kept.
    EXPECT_EQ(image.pixels,
              (std::vector<std::uint32_t>{0x00090807, 0xFF0C0B0A, 0xFF030201, 0x00060504}));
}

TEST(IconReader, ThirtyTwoBitAlphaWinsOverTheMaskUnlessItIsAllZero) {
    TBitmapBuilder b;
    b.width = 1;
    b.height = 2;
    b.bitCount = 32;
    b.pixels = {0x30, 0x20, 0x10, 0x80, 0x80, 0, 0, 0};  // one pixel, alpha 0x80; mask bit set
    // The mask bit is set and would hide the pixel, but the alpha of 0x80 comes through unchanged.
    EXPECT_EQ(Decode(IconFile({b.Dib()})).pixels, (std::vector<std::uint32_t>{0x80102030}));
    b.pixels[3] = 0;
    EXPECT_EQ(Decode(IconFile({b.Dib()})).pixels, (std::vector<std::uint32_t>{0x00102030}))
        << "all-zero alpha: the mask decides";
    // Clearing the mask bit as well makes the pixel opaque, so an all-zero alpha channel by itself
    // does not hide it.
    b.pixels[4] = 0;
    EXPECT_EQ(Decode(IconFile({b.Dib()})).pixels, (std::vector<std::uint32_t>{0xFF102030}));
}

// The 32-bpp image has alpha to fall back on. At 8 and 24 bpp nothing else says which pixels show,
// so a missing mask is a fault.
TEST(IconReader, OnlyAnImageWithAlphaMayLackItsMask) {
    EXPECT_EQ(OutcomeOfIcon(IconFile({SolidImage(4, 32, RGB(1, 2, 3), false)})), Decodes());
    EXPECT_EQ(OutcomeOfIcon(IconFile({SolidImage(4, 8, RGB(1, 2, 3), false)})),
              BadIcon("AND mask cut short"));
    EXPECT_EQ(OutcomeOfIcon(IconFile({SolidImage(4, 24, RGB(1, 2, 3), false)})),
              BadIcon("AND mask cut short"));
}

TEST(IconReader, ShowsTheImageClosestTo32x32WithTheMostColours) {
    // The red value numbers the images. Three are exactly 32 wide; of these depth 8 beats depth 4,
    // and the first of the two equal ones wins, number 4. Nearness is ranked before depth, so the
    // 31 x 31 PNG loses. Each directory entry from IconFile has size 0 and 32 bits, so the choice
    // has to rest on the images' own headers.
    const TBytes file = IconFile({
        SolidImage(16, 32, RGB(1, 0, 0)),
        SolidImage(32, 4, RGB(2, 0, 0)),
        SolidImage(48, 32, RGB(3, 0, 0)),
        SolidImage(32, 8, RGB(4, 0, 0)),
        SolidImage(32, 8, RGB(5, 0, 0)),  // a tie goes to the first
        PngImage(31, 31, std::vector<std::uint32_t>(31 * 31, 0xFF060000)),
    });
    const TArgbImage image = Decode(file);
    EXPECT_EQ(image.width, 32);
    EXPECT_EQ(image.pixels.at(0), 0xFF040000u);
}

TEST(IconReader, PngImagesDecodeWithStraightAlpha) {
    // Partly transparent pixels must come back unscaled: 0x01FFFFFF would read 0x01010101 if the
    // colours were multiplied by alpha.
    const std::vector<std::uint32_t> pixels = {0xFF112233, 0x80445566, 0x00000000, 0x01FFFFFF};
    const TArgbImage image = Decode(IconFile({PngImage(2, 2, pixels)}));
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.pixels, pixels);
}

TEST(IconReader, CursorsReadLikeIcons) {
    // Type 2 is a cursor, whose entries hold the hotspot where an icon has its planes and bit
    // count.
    EXPECT_EQ(Decode(IconFile({SolidImage(4, 24, RGB(7, 8, 9))}, 2)).pixels.at(0), 0xFF070809u);
}

struct TIconFault {
    const char* name;
    std::function<TBytes()> make;
    TOutcome expected;
};

void PrintTo(const TIconFault& c, std::ostream* out) { *out << c.name; }

class IconFault : public testing::TestWithParam<TIconFault> {};

TEST_P(IconFault, EndsInTheExceptionItsFaultOwes) {
    EXPECT_EQ(OutcomeOfIcon(GetParam().make()), GetParam().expected);
}

// A small valid PNG with `chunk` inserted after its header chunk.
TBytes PngWithChunkAfterHeader(const TBytes& chunk) {
    TBytes png = PngImage(2, 2, std::vector<std::uint32_t>(4, 0xFF00FF00));
    // PNG requires the header chunk first, so this is the earliest valid place for another one.
    png.insert(png.begin() + 33, chunk.begin(), chunk.end());  // signature 8, IHDR 25
    return png;
}

TBytes Good() { return IconFile({SolidImage(4, 8, RGB(1, 2, 3))}); }
// Takes the bytes by value, so the change applies to a private copy.
TBytes With(TBytes bytes, const std::function<void(TBytes&)>& change) {
    change(bytes);
    return bytes;
}

// In these files the image count is at 4, the entry's size at 14, its offset at 18, and the image
// header starts at 22. The overflowing size shows why offset plus size must not be summed in 32
// bits: 22 + 0xFFFFFFF9 wraps to 15, which would look as if it lay inside the file.
INSTANTIATE_TEST_SUITE_P(
    Table, IconFault,
    testing::Values(
        TIconFault{"valid", Good, Decodes()},
        TIconFault{"shorter than the directory header",
                   [] {
                       return TBytes{0, 0, 1, 0, 1};
                   },
                   Short("the file ends inside the icon directory")},
        TIconFault{"entry table cut short",
                   [] { return With(Good(), [](TBytes& f) { f.resize(15); }); },
                   Short("the file ends inside the icon directory")},
        TIconFault{"reserved word set",
                   [] { return With(Good(), [](TBytes& f) { PutU16(f, 0, 1); }); },
                   BadIcon("not an icon directory")},
        TIconFault{"unknown type", [] { return With(Good(), [](TBytes& f) { PutU16(f, 2, 3); }); },
                   BadIcon("not an icon directory")},
        TIconFault{"no entries", [] { return With(Good(), [](TBytes& f) { PutU16(f, 4, 0); }); },
                   BadIcon("no images")},
        TIconFault{"entry past the end of the file",
                   [] { return With(Good(), [](TBytes& f) { PutU32(f, 14, f.size()); }); },
                   BadIcon("entry outside the file")},
        TIconFault{"entry size overflowing",
                   [] { return With(Good(), [](TBytes& f) { PutU32(f, 14, 0xFFFFFFF9u); }); },
                   BadIcon("entry outside the file")},
        TIconFault{"entry offset past the end",
                   [] { return With(Good(), [](TBytes& f) { PutU32(f, 18, 0xFFFFFFF0u); }); },
                   BadIcon("entry outside the file")},
        TIconFault{"empty entry", [] { return With(Good(), [](TBytes& f) { PutU32(f, 14, 0); }); },
                   BadIcon("entry outside the file")},
        TIconFault{"entry too short for a header",
                   [] {
                       return IconFile({TBytes{40, 0, 0, 0, 4, 0}});
                   },
                   BadIcon("no entry with a readable header")},
        TIconFault{"image with bad planes",
                   [] { return With(Good(), [](TBytes& f) { PutU16(f, 22 + 12, 2); }); },
                   BadIcon("planes other than 1")},
        TIconFault{"RLE image",
                   [] { return With(Good(), [](TBytes& f) { PutU32(f, 22 + 16, 1); }); },
                   BadIcon("RLE in an icon image")},
        TIconFault{"image larger than any icon",
                   [] { return IconFile({SolidImage(1025, 1, RGB(1, 2, 3))}); },
                   BadIcon("image larger than the icon cap")},
        TIconFault{"image data cut short",
                   [] {
                       TBytes image = SolidImage(4, 8, RGB(1, 2, 3));
                       // The image ends with 16 colour bytes and 16 mask bytes. Cutting 20 removes
                       // the whole mask and 4 colour bytes, so the pixel array is at fault and not
                       // the mask.
                       image.resize(image.size() - 20);
                       return IconFile({image});
                   },
                   BadIcon("pixel array runs past the end of the file")},
        TIconFault{"PNG cut short",
                   [] {
                       TBytes png = PngImage(8, 8, std::vector<std::uint32_t>(64, 0xFF00FF00));
                       // The closing IEND chunk takes 12 bytes, so cutting 20 reaches into the
                       // chunk before it, whose stated length then no longer fits.
                       png.resize(png.size() - 20);
                       return IconFile({png});
                   },
                   BadIcon("PNG chunk runs past the file")},
        TIconFault{
            "PNG chunk running past the file",
            [] {
                // A chunk starts with its length, high byte first, so this one claims 0x28000000
                // bytes and brings none.
                return IconFile({PngWithChunkAfterHeader({0x28, 0, 0, 0, 't', 'E', 'X', 't'})});
            },
            BadIcon("PNG chunk runs past the file")},
        TIconFault{"PNG text chunk, never read",
                   [] {
                       // A one-byte text chunk with zeros in the checksum field. It has to be
                       // passed over by its length alone, so that its content cannot spoil the
                       // load.
                       return IconFile({PngWithChunkAfterHeader(
                           {0, 0, 0, 1, 't', 'E', 'X', 't', 'a', 0, 0, 0, 0})});
                   },
                   Decodes()},
        TIconFault{"PNG wider than the cap",
                   [] {
                       return IconFile(
                           {PngImage(1025, 1, std::vector<std::uint32_t>(1025, 0xFF00FF00))});
                   },
                   BadIcon("image larger than the icon cap")},
        TIconFault{"PNG claiming a huge size",
                   [] {
                       TBytes png = PngImage(8, 8, std::vector<std::uint32_t>(64, 0xFF00FF00));
                       // Byte 16 is the top byte of the width, after the 8-byte signature and the
                       // chunk's length and type. The size reason, not a checksum one, shows that
                       // the dimensions are judged before the image is decoded.
                       png[16] = 0x1C;  // width 469762056 (the CRC no longer matches either)
                       return IconFile({png});
                   },
                   BadIcon("image larger than the icon cap")}));

// Every good icon in the shared material (those also filed under bad/ico are checked with the
// bad ones), with its reference renderings: the PNGs beside it that bear its name, or image-rs's.
struct TIconSample {
    fs::path icon;
    // One match is enough; an icon without any is only tested for loading.
    std::vector<fs::path> references;
};

std::vector<TIconSample> SharedIcons() {
    std::vector<TIconSample> samples;
    const fs::path root = TestDataDir() / "ico";
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        const std::string ext = item.path().extension().string();
        if (ext != ".ico" && ext != ".cur") continue;
        const fs::path relative = fs::relative(item.path(), root);
        // Paths with this word anywhere, folders included, are left out here.
        if (relative.string().find("corrupted") != std::string::npos) continue;
        if (fs::exists(TestDataDir() / "bad" / "ico" / relative)) continue;
        TIconSample sample{item.path(), {}};
        const std::string stem = item.path().stem().string();
        for (const auto& beside : fs::directory_iterator(item.path().parent_path())) {
            const std::string name = beside.path().filename().string();
            // Matches names that begin with the stem, so a.ico finds both a.png and a-2.png.
            if (beside.path().extension() == ".png" && name.rfind(stem, 0) == 0)
                sample.references.push_back(beside.path());
        }
        // This folder keeps the full icon name before the suffix: a.ico has a.ico.png.
        const fs::path imageRs = root / "image-rs" / "reference" / "ico" / "images" /
                                 (item.path().filename().string() + ".png");
        if (fs::exists(imageRs)) sample.references.push_back(imageRs);
        samples.push_back(sample);
    }
    return samples;
}

// Empty when equal: alpha exactly, and the colour wherever a pixel is not fully transparent.
std::string Mismatch(const TArgbImage& image, const TArgbImage& reference) {
    if (image.width != reference.width || image.height != reference.height) {
        return "size " + std::to_string(image.width) + "x" + std::to_string(image.height) + " vs " +
               std::to_string(reference.width) + "x" + std::to_string(reference.height);
    }
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const std::uint32_t a = image.pixels[i], r = reference.pixels[i];
        // A pixel that is invisible in both passes whatever its colour: 0x00090807 matches
        // 0x00000000, whereas 0x01090807 and 0x01000000 differ.
        if ((a >> 24) != (r >> 24) || ((r >> 24) != 0 && a != r)) {
            char text[80];
            std::snprintf(text, sizeof text, "pixel %zu is %08X, reference %08X", i, a, r);
            return text;
        }
    }
    return {};
}

// Files whose references show another entry than this reader's choice (the one closest to
// 32 x 32, then the deepest).
const std::set<std::string> kReferenceShowsAnotherEntry = {
    "multiple_entries_with_different_bit_depth.ico"};

TEST(SharedIcons, LoadAndMatchOneOfTheirReferences) {
    SKIP_WITHOUT_TESTDATA();
    int loaded = 0, compared = 0;
    for (const TIconSample& sample : SharedIcons()) {
        const std::string name = sample.icon.filename().string();
        TIcon icon;
        try {
            icon.LoadFromBytes(ReadBytes(sample.icon));
        } catch (const Exception& e) {
            // A failed icon is recorded and the loop goes on, so one run lists all of them.
            ADD_FAILURE() << sample.icon << ": " << e.what();
            continue;
        }
        ++loaded;
        if (sample.references.empty() || kReferenceShowsAnotherEntry.count(name)) continue;
        std::string why;
        for (const fs::path& file : sample.references) {
            const std::optional<TArgbImage> reference = ReadPng(file);
            // A reference that cannot be read ends the whole test, because dereferencing the empty
            // optional below would be undefined.
            ASSERT_TRUE(reference) << file;
            why = Mismatch(icon.Image(), *reference);
            // The first match leaves why empty; if none matches, it holds the difference from the
            // last reference tried.
            if (why.empty()) break;
        }
        EXPECT_EQ(why, "") << sample.icon;
        ++compared;
    }
    // The lower bounds keep the test from passing when the folder is nearly empty or the filters
    // drop too much.
    EXPECT_GT(loaded, 100);
    EXPECT_GT(compared, 80);
}

TEST(SharedIcons, KnownBadIconsAreRefusedWithTheIconMessages) {
    SKIP_WITHOUT_TESTDATA();
    // Best efforts: a 32-bpp image with alpha but a short mask; a directory size unlike the
    // image's own (the image's header is what counts).
    const std::set<std::string> decodable = {"malformed_maskless.ico", "hopper_unexpected.ico"};
    int checked = 0;
    // The second folder is one that SharedIcons leaves out by its name, so its files are covered
    // here instead.
    const fs::path roots[] = {TestDataDir() / "bad" / "ico",
                              TestDataDir() / "ico" / "mejico" / "mozilla" / "ico-bmp-corrupted"};
    for (const fs::path& root : roots) {
        for (const auto& item : fs::recursive_directory_iterator(root)) {
            if (!item.is_regular_file() || item.path().extension() == ".png") continue;
            const std::string name = item.path().filename().string();
            const TOutcome outcome = OutcomeOfIcon(ReadBytes(item.path()));
            ++checked;
            if (decodable.count(name)) {
                EXPECT_EQ(outcome, Decodes()) << item.path();
            } else {
                // Either exception will do, and only its class and message are compared, not the
                // reason, since these files break in different ways.
                EXPECT_TRUE(outcome.what ==
                                Thrown("EInvalidGraphic", EnglishText(TMessage::BadIcon)) ||
                            outcome.what == Thrown("EReadError", EnglishText(TMessage::StreamRead)))
                    << item.path() << ": " << outcome;
            }
        }
    }
    EXPECT_GT(checked, 15);
}

}  // namespace
