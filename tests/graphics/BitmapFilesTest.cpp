// The bitmap reader against files nobody on this project wrote: the bitmap suite's good,
// questionable and bad files with their reference pixels, and other projects' bad files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "core/Exception.h"
#include "platform/graphics/DibReader.h"
#include "tests/fixtures/Outcome.h"
#include "tests/fixtures/TestSupport.h"
#include "tests/graphics/ReferenceImages.h"

namespace {

namespace fs = std::filesystem;

struct TSuiteFile {
    std::string file;                     // "g/pal8.bmp"
    std::vector<std::string> references;  // PNG names; "-" for none
};

std::vector<TSuiteFile> SuiteList() {
    std::vector<TSuiteFile> list;
    std::ifstream in(TestDataDir() / "bmpsuite" / "LIST.tsv");
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string file, version, references;
        std::getline(fields, file, '\t');
        std::getline(fields, version, '\t');
        std::getline(fields, references, '\t');
        TSuiteFile entry{file, {}};
        std::istringstream names(references);
        for (std::string name; std::getline(names, name, ',');) entry.references.push_back(name);
        list.push_back(entry);
    }
    return list;
}

// A load's pixels, or how it failed ("EInvalidGraphic: <message>" and the like).
struct TDecoded {
    std::optional<TDibPixels> pixels;
    std::string failure;  // empty when decoded
};

TDecoded Load(const fs::path& file) {
    const std::vector<std::uint8_t> bytes = ReadBytes(file);
    TDecoded decoded;
    const TOutcome outcome = OutcomeOf([&] { decoded.pixels = DecodeBitmapFile(bytes); });
    if (outcome.what != kDone) decoded.failure = outcome.what;
    return decoded;
}

const std::string kRefusedAsBad = Thrown("EInvalidGraphic", EnglishText(TMessage::BadBitmap));
const std::string kRefusedAsShort = Thrown("EReadError", EnglishText(TMessage::StreamRead));

// Empty when the pixels equal the reference's colours within `tolerance` per channel; else where
// they first differ. Pixels the reference makes fully transparent have no colour to compare.
std::string Mismatch(const TDibPixels& pixels, const TArgbImage& reference, int tolerance = 0) {
    if (pixels.width != reference.width || pixels.height != reference.height) {
        return "size " + std::to_string(pixels.width) + "x" + std::to_string(pixels.height);
    }
    for (std::size_t i = 0; i < pixels.colours.size(); ++i) {
        if ((reference.pixels[i] >> 24) == 0) continue;
        const TColor ours = pixels.colours[i], theirs = ColourOf(reference.pixels[i]);
        for (int shift = 0; shift < 24; shift += 8) {
            if (std::abs(int((ours >> shift) & 0xFF) - int((theirs >> shift) & 0xFF)) <= tolerance)
                continue;
            std::ostringstream text;
            text << "pixel (" << i % pixels.width << "," << i / pixels.width << ") is " << std::hex
                 << ours << ", reference " << theirs;
            return text.str();
        }
    }
    return {};
}

std::optional<TArgbImage> SuiteReference(const std::string& png) {
    return ReadPpm(TestDataDir() / "bmpsuite" / "reference-pixels" /
                   fs::path(png).replace_extension(".ppm"));
}

// Empty when the pixels match one of the entry's references.
std::string MismatchWithAny(const TDibPixels& pixels, const TSuiteFile& entry, int tolerance = 0) {
    std::string why = "no reference";
    for (const std::string& png : entry.references) {
        const std::optional<TArgbImage> reference = SuiteReference(png);
        if (!reference) continue;
        why = Mismatch(pixels, *reference, tolerance);
        if (why.empty()) return {};
    }
    return why;
}

fs::path SuitePath(const std::string& file) { return TestDataDir() / "bmpsuite" / file; }

TEST(BitmapSuite, GoodFilesDecodeToTheirReferencePixelsExactly) {
    SKIP_WITHOUT_TESTDATA();
    int checked = 0;
    for (const TSuiteFile& entry : SuiteList()) {
        if (entry.file.rfind("g/", 0) != 0) continue;
        const TDecoded outcome = Load(SuitePath(entry.file));
        ASSERT_TRUE(outcome.pixels) << entry.file << ": " << outcome.failure;
        // 16-bit files too: the widening rule is the suite's own rounding, so they match exactly.
        EXPECT_EQ(MismatchWithAny(*outcome.pixels, entry), "") << entry.file;
        ++checked;
    }
    EXPECT_EQ(checked, 27);
}

// The questionable and other files this reader refuses: layouts it does not read (RLE24,
// Huffman, JPEG and PNG payloads, 64 bpp, the bitmap-array container).
const std::set<std::string> kRefusedQuestionable = {
    "q/rgb24rle24.bmp", "q/pal1huffmsb.bmp", "q/rgb24jpeg.bmp",
    "q/rgb24png.bmp",   "q/rgba64.bmp",      "x/ba-bm.bmp",
};

TEST(BitmapSuite, QuestionableFilesDecodeLikeAReferenceOrAreRefusedAsBad) {
    SKIP_WITHOUT_TESTDATA();
    int checked = 0;
    for (const TSuiteFile& entry : SuiteList()) {
        if (entry.file.rfind("q/", 0) != 0 && entry.file.rfind("x/", 0) != 0) continue;
        const TDecoded outcome = Load(SuitePath(entry.file));
        ++checked;
        if (kRefusedQuestionable.count(entry.file)) {
            EXPECT_EQ(outcome.failure, kRefusedAsBad) << entry.file;
            continue;
        }
        ASSERT_TRUE(outcome.pixels) << entry.file << ": " << outcome.failure;
        if (entry.file == "q/rgb24prof2.bmp") continue;  // below
        // Channels wider than 8 bits or of odd widths were made from 8-bit originals, so any
        // rounding rule may land one level off the reference.
        EXPECT_EQ(MismatchWithAny(*outcome.pixels, entry, 1), "") << entry.file;
    }
    EXPECT_EQ(checked, 44);
}

// A pixel read gives the file's colour unchanged: an embedded colour profile is not applied, so
// the file whose profile swaps red and green back shows them swapped.
TEST(BitmapSuite, ColourProfilesAreNotApplied) {
    SKIP_WITHOUT_TESTDATA();
    const TDecoded outcome = Load(SuitePath("q/rgb24prof2.bmp"));
    ASSERT_TRUE(outcome.pixels) << outcome.failure;
    TArgbImage swapped = *SuiteReference("rgb24.png");
    for (auto& p : swapped.pixels)
        p = (p & 0xFF0000FF) | ((p >> 8) & 0xFF00) | ((p << 8) & 0xFF0000);
    EXPECT_EQ(Mismatch(*outcome.pixels, swapped), "");
}

TEST(BitmapSuite, UndefinedRlePixelsTakePaletteEntryZero) {
    SKIP_WITHOUT_TESTDATA();
    for (const char* name : {"pal4rletrns", "pal8rletrns", "pal4rlecut", "pal8rlecut"}) {
        const TDecoded outcome = Load(SuitePath(std::string("q/") + name + ".bmp"));
        ASSERT_TRUE(outcome.pixels) << name;
        const auto reference = SuiteReference(std::string(name) + "-0.png");
        ASSERT_TRUE(reference) << name;
        EXPECT_EQ(Mismatch(*outcome.pixels, *reference), "") << name;
    }
}

// The suite's page says a best effort is reasonable for these: the fields they get wrong are
// not needed, or a missing channel reads as 0, or the bad indices take the black padding.
const std::set<std::string> kBadButDecodable = {
    "baddens1.bmp",    "baddens2.bmp",     "badfilesize.bmp",
    "badbitssize.bmp", "pal8badindex.bmp", "rgb16-880.bmp",
};

TEST(BitmapSuite, BadFilesAreRefusedAsBadUnlessABestEffortIsReasonable) {
    SKIP_WITHOUT_TESTDATA();
    int checked = 0;
    for (const auto& item : fs::directory_iterator(TestDataDir() / "bad" / "bmp" / "bmpsuite-b")) {
        const std::string name = item.path().filename().string();
        const TDecoded outcome = Load(item.path());
        ++checked;
        if (!kBadButDecodable.count(name)) {
            EXPECT_EQ(outcome.failure, kRefusedAsBad) << name;
            continue;
        }
        ASSERT_TRUE(outcome.pixels) << name << ": " << outcome.failure;
        if (name == "rgb16-880.bmp") {
            const auto reference = SuiteReference("rgb16-880.png");
            ASSERT_TRUE(reference);
            EXPECT_EQ(Mismatch(*outcome.pixels, *reference), "") << name;
        }
        if (name == "pal8badindex.bmp") {
            EXPECT_NE(
                std::count(outcome.pixels->colours.begin(), outcome.pixels->colours.end(), clBlack),
                0);
        }
    }
    EXPECT_EQ(checked, 20);
}

// Other projects' bad and lenient files: each ends in a bitmap reader's message or decodes;
// anything else (another exception, a crash, a sanitizer report) fails the test.
TEST(BadBitmaps, OtherProjectsFilesEndInTheBitmapMessagesOrDecode) {
    SKIP_WITHOUT_TESTDATA();
    const fs::path root = TestDataDir() / "bad" / "bmp";
    int checked = 0;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        if (!item.is_regular_file() || item.path().parent_path().filename() == "bmpsuite-b")
            continue;
        const std::string name = fs::relative(item.path(), root).string();
        const TDecoded outcome = Load(item.path());
        ++checked;
        const bool mustRefuse = name.find("image-rs/bad/") == 0 || name.find("serenity/") == 0;
        if (mustRefuse || !outcome.pixels) {
            EXPECT_TRUE(outcome.failure == kRefusedAsBad || outcome.failure == kRefusedAsShort)
                << name << ": " << (outcome.pixels ? "decodes" : outcome.failure);
        }
    }
    EXPECT_GT(checked, 15);
}

}  // namespace
