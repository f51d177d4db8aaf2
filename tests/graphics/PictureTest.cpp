// Loading a picture from a path: the extension rule, the open rule and what a failure leaves.
#include "platform/graphics/readers/Picture.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "core/Exception.h"
#include "platform/graphics/ByteSource.h"
#include "tests/fixtures/BitmapBuilder.h"
#include "tests/fixtures/Outcome.h"
#include "tests/fixtures/TestSupport.h"

namespace {

// The last four bytes, 1 0 1 0, are the top row, because a bitmap's rows are stored from the
// bottom up. So the top left pixel is palette entry 1, RGB(4, 5, 6), with entry 0, RGB(1, 2, 3),
// to its right; the tests below count on both.
std::vector<std::uint8_t> ValidBitmap() {
    TBitmapBuilder b;
    b.palette = {RGB(1, 2, 3), RGB(4, 5, 6)};
    b.pixels = {0, 1, 0, 0, 1, 0, 1, 0};
    return b.File();
}

// A fresh graphic of the kind the name's extension registers.
std::unique_ptr<TGraphic> NewGraphicForTest(const std::string& name) {
    // The match is on lower case only, and every other name gets a bitmap, so a new case with
    // another kind of graphic needs its own branch here.
    if (name.ends_with(".ico")) return std::make_unique<TIcon>();
    return std::make_unique<TBitmap>();
}

// The extension goes in without its dot and in the spelling of the path: "logo.JpG" gives "JpG".
std::string Unknown(const std::string& ext) {
    return "EInvalidGraphic: " + FormatMessage(EnglishText(TMessage::UnknownExtension), ext);
}
std::string CannotOpen(const std::string& path) {
    return "EFOpenError: " + FormatMessage(EnglishText(TMessage::FileOpen), path);
}
std::string Bad(std::string_view message) { return "EInvalidGraphic: " + std::string(message); }

// Each test gets its own temp folder and an empty picture. The picture lives through all the loads
// of one test, so a test can check what a failed load left behind.
class PictureLoad : public testing::Test {
protected:
    TTempDir dir_;
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const std::string path = dir_ / name;
        // Names may contain a folder, as "folder.bmp/noextension" does, and that folder has to
        // exist before the file can be written.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        WriteBytes(path, bytes);
        return path;
    }
    std::string Load(const std::string& path) {
        // Only the message part of the outcome is kept; tests that also check the detail behind it
        // call OutcomeOf themselves.
        return OutcomeOf([&] { picture_.LoadFromFile(path); }).what;
    }
    TPicture picture_;
};

// A missing file with an unknown extension must give the extension message and not the open
// message, which shows the order of the two checks.
TEST_F(PictureLoad, TheExtensionIsLookedUpBeforeTheFileIsOpened) {
    const std::vector<std::uint8_t> bitmap = ValidBitmap();
    struct TCase {
        std::string name;  // under the temp folder; written with a valid bitmap unless absent
        bool exists;
        std::string expectedExtension;  // as spelled in the message
    };
    // Only what follows the last dot of the file name counts: a dot in the folder's name doesn't,
    // a trailing dot gives an empty extension, and a file called just "bmp" has none.
    const TCase cases[] = {
        {"logo.jpg", true, "jpg"},
        {"logo.JpG", true, "JpG"},
        {"missing.png", false, "png"},
        {"folder.bmp/noextension", true, ""},
        {"dots.in.name.bmp.txt", true, "txt"},
        {"trailing.", true, ""},
        {"bmp", true, ""},
    };
    for (const TCase& c : cases) {
        const std::string path = c.exists ? Write(c.name, bitmap) : dir_ / c.name;
        EXPECT_EQ(Load(path), Unknown(c.expectedExtension)) << c.name;
    }
    EXPECT_TRUE(picture_.Empty());
}

TEST_F(PictureLoad, RegisteredExtensionsMatchInAnyCase) {
    for (const char* name : {"a.bmp", "b.BMP", "c.Bmp"}) {
        EXPECT_EQ(Load(Write(name, ValidBitmap())), kDone) << name;
        // This has to be an ASSERT, since the next line follows the pointer.
        ASSERT_NE(picture_.Bitmap(), nullptr);
        EXPECT_EQ(picture_.Bitmap()->Pixel(0, 0), RGB(4, 5, 6));
    }
}

TEST_F(PictureLoad, WhatCannotBeOpenedGivesTheOpenMessageWithTheFullPath) {
    const std::string missing = dir_ / "no such.bmp";
    EXPECT_EQ(Load(missing), CannotOpen(missing));
    const std::string missingFolder = dir_ / "absent/x.ico";
    EXPECT_EQ(Load(missingFolder), CannotOpen(missingFolder));
    // An empty path has no extension, so it fails at the extension check and never reaches the
    // open rule.
    EXPECT_EQ(Load(""), Unknown(""));

    // The folder's name has a registered extension, so it gets past the first check and is refused
    // when it is opened.
    const std::string folder = dir_ / "folder.bmp";
    std::filesystem::create_directory(folder);
    EXPECT_EQ(Load(folder), CannotOpen(folder));

    // A FIFO with no writer would block a plain open, and a device never ends.
    const std::string fifo = dir_ / "fifo.bmp";
    // Without the FIFO the path would simply be missing and give the same message, so the check
    // below would pass without testing anything.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(Load(fifo), CannotOpen(fifo));
    const std::string device = dir_ / "zero.wmf";
    // A link gives the device a registered extension without the rights needed to make a device
    // node. The message must name the link and not its target.
    std::filesystem::create_symlink("/dev/zero", device);
    EXPECT_EQ(Load(device), CannotOpen(device));
    EXPECT_TRUE(picture_.Empty());
}

TEST_F(PictureLoad, ContentIsReadByTheExtensionsFormat) {
    const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0,
                                           0,    13,  'I', 'H', 'D',  'R',  0,    0,    0, 1,
                                           0,    0,   0,   1,   8,    6,    0,    0,    0};
    EXPECT_EQ(Load(Write("png.bmp", png)), Bad(EnglishText(TMessage::BadBitmap)));
    EXPECT_EQ(Load(Write("bitmap.ico", ValidBitmap())), Bad(EnglishText(TMessage::BadIcon)));
    EXPECT_EQ(Load(Write("empty.bmp", {})),
              "EReadError: " + std::string(EnglishText(TMessage::StreamRead)));
    EXPECT_EQ(Load(Write("short.ico", {0, 0, 1})),
              "EReadError: " + std::string(EnglishText(TMessage::StreamRead)));
    EXPECT_TRUE(picture_.Empty());
}

// The three failures stop at different stages: cut.bmp in its content, missing.bmp at the open and
// x.gif at the extension. The handler is set after the first load, so that load isn't counted.
TEST_F(PictureLoad, AFailedLoadKeepsThePreviousGraphicAndSendsNoChange) {
    const std::string good = Write("good.bmp", ValidBitmap());
    ASSERT_EQ(Load(good), kDone);
    TGraphic* const before = picture_.Graphic();
    int changes = 0;
    picture_.SetOnChange([&] { ++changes; });

    std::vector<std::uint8_t> cut = ValidBitmap();
    cut.pop_back();
    EXPECT_EQ(Load(Write("cut.bmp", cut)), Bad(EnglishText(TMessage::BadBitmap)));
    EXPECT_EQ(Load(dir_ / "missing.bmp"), CannotOpen(dir_ / "missing.bmp"));
    EXPECT_EQ(Load(dir_ / "x.gif"), Unknown("gif"));
    EXPECT_EQ(picture_.Graphic(), before);
    EXPECT_EQ(changes, 0);

    EXPECT_EQ(Load(good), kDone);
    // The earlier graphic has been replaced by now, so its pointer may only be compared, not
    // followed.
    EXPECT_NE(picture_.Graphic(), before) << "loading again reads a fresh copy";
    EXPECT_EQ(changes, 1);
}

TEST_F(PictureLoad, AFileTooLargeToHoldInMemoryIsLeftToItsReader) {
    // Sparse, so it costs no disk space; reading it whole would ask for a terabyte of memory.
    const std::string path = Write("huge.bmp", {});
    std::error_code error;
    // Not every file system takes a file of this size, so a refusal skips the test instead of
    // failing it.
    std::filesystem::resize_file(path, std::uintmax_t{1} << 40, error);
    if (error) GTEST_SKIP() << "no sparse file of that size here: " << error.message();
    // The file was empty before it grew, so it reads as zeros throughout and has no bitmap
    // signature. The expected message is thus about the content, not about memory.
    EXPECT_EQ(Load(path), Bad(EnglishText(TMessage::BadBitmap)));
    EXPECT_TRUE(picture_.Empty());
}

// The count includes the descriptor that the iterator itself holds on the folder. It is there in
// every call, so it cancels out when two counts are compared.
int OpenDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// The paths cover a good load, bad content, a short read, a missing file and a folder. The files
// are written before the first count, and with three rounds a descriptor lost in each one shows up
// as a growing number.
TEST_F(PictureLoad, TheFileIsClosedOnEveryPath) {
    std::vector<std::uint8_t> cut = ValidBitmap();
    cut.pop_back();
    const std::string paths[] = {Write("good.bmp", ValidBitmap()), Write("cut.bmp", cut),
                                 Write("empty.ico", {}), dir_ / "missing.bmp"};
    const std::string folder = dir_ / "folder.emf";
    std::filesystem::create_directory(folder);
    const int before = OpenDescriptors();
    for (int round = 0; round < 3; ++round) {
        for (const std::string& path : paths) Load(path);
        Load(folder);
    }
    EXPECT_EQ(OpenDescriptors(), before);
}

TEST_F(PictureLoad, AReaderMayKeepOnlyTheTopLeftOfABitmap) {
    const std::string path = Write("a.bmp", ValidBitmap());
    // The options give the width and height to keep. The two expected colours are the start of the
    // top row, although that row comes last in the file.
    const std::unique_ptr<TGraphic> kept = LoadGraphicFromFile(path, TLoadOptions{2, 1});
    EXPECT_EQ(kept->Width(), 2);
    EXPECT_EQ(kept->Height(), 1);
    // The cast holds because a .bmp path gives a TBitmap.
    const TColourBuffer& pixels = static_cast<TBitmap&>(*kept).Pixels();
    EXPECT_EQ(std::vector<TColor>(pixels.begin(), pixels.end()),
              (std::vector<TColor>{RGB(4, 5, 6), RGB(1, 2, 3)}));
}

// A file cut short by another process after it was opened: every read the load still needs
// comes up short, and the load ends in the read error instead of a picture made of what is gone.
TEST_F(PictureLoad, AFileCutShortWhileItIsReadEndsInTheReadError) {
    TBitmapBuilder large;
    large.width = 64;
    large.height = 64;
    large.bitCount = 24;
    large.pixels.assign(64 * 64 * 3, 0x7F);
    struct TCase {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::uintmax_t cutTo;
        TLoadOptions keep;
    };
    // The headers take 14 + 40 = 54 bytes, so a cut at 10 falls in the file header and one at 30
    // in the info header. Each row is 64 * 3 = 192 bytes, so 2000 bytes leave ten whole rows.
    // "top-left.bmp" asks for more columns than there are and for the top 32 rows, which lie at
    // the end of the file. "whole.ico" holds a bitmap, but the short read comes before its content
    // is judged.
    const TCase cases[] = {
        {"header.bmp", large.File(), 10, {}},
        {"info.bmp", large.File(), 30, {}},
        {"rows.bmp", large.File(), 2000, {}},
        {"top-left.bmp", large.File(), 2000, TLoadOptions{128, 32}},
        {"whole.ico", large.File(), 100, {}},
    };
    for (const TCase& c : cases) {
        const std::string path = Write(c.name, c.bytes);
        std::unique_ptr<TGraphic> graphic = NewGraphicForTest(c.name);
        // The source must be opened while the file has its full length. Cutting first would only
        // test a file that was short from the start.
        TFileSource source(path);
        std::filesystem::resize_file(path, c.cutTo);
        EXPECT_EQ(OutcomeOf([&] { LoadGraphicFromSource(*graphic, source, c.keep); }),
                  (TOutcome{Thrown("EReadError", EnglishText(TMessage::StreamRead)),
                            "the file was cut short while it was read"}))
            << c.name;
    }
}

// A graphic whose content asks for more memory than there is.
class TGreedyBitmap : public TBitmap {
public:
    // Throwing at once stands for a failed allocation, without using up the machine's memory or
    // touching the source.
    void LoadFromSource(TByteSource&, const TLoadOptions&) override { throw std::bad_alloc(); }
};

TEST_F(PictureLoad, RunningOutOfMemoryGivesThePictureKindsMessage) {
    TGreedyBitmap greedy;
    TMemorySource nothing({});
    // The bad_alloc must not get out as it is: it becomes the message of a bad bitmap, with the
    // real cause kept as the detail.
    EXPECT_EQ(OutcomeOf([&] { LoadGraphicFromSource(greedy, nothing); }),
              (TOutcome{Bad(EnglishText(TMessage::BadBitmap)), "out of memory"}));

    // An icon is read whole, and one larger than memory is ever given for is refused as such.
    const std::string path = Write("huge.ico", {0, 0, 1, 0, 1, 0});
    std::error_code error;
    // The header written above announces one icon, so it is the size of 8 GiB that gets the file
    // refused, not its first bytes.
    std::filesystem::resize_file(path, std::uintmax_t{1} << 33, error);
    if (error) GTEST_SKIP() << "no sparse file of that size here: " << error.message();
    EXPECT_EQ(OutcomeOf([&] { picture_.LoadFromFile(path); }),
              (TOutcome{Bad(EnglishText(TMessage::BadIcon)), "out of memory"}));
}

}  // namespace
