// oled2coe's input stage as a build script sees it: the picture kinds beyond bitmaps, the ink
// options, warnings, and messages in the locale's language.
#include <gtest/gtest.h>

#include <libintl.h>
#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/Exception.h"
#include "core/MonoFrame.h"
#include "core/memory/CoeWriter.h"
#include "tests/cli/PillowPictures.h"
#include "tests/cli/ProgramRunner.h"
#include "tests/fixtures/ByteWriter.h"
#include "tests/fixtures/JapaneseTexts.h"
#include "tests/fixtures/TestSupport.h"
#include "tests/graphics/readers/PictureBuilders.h"

namespace fs = std::filesystem;

namespace {

// This name both opens the locale in this process and is handed to the program, and the tests
// compare it as a string to choose between the English and the Japanese expectation.
constexpr char kJapanese[] = "ja_JP.UTF-8";

using TInkAt = std::function<bool(int x, int y)>;

// The COE text of a grid as the picture shows it: turned, then packed.
std::string CoeOf(const TInkAt& inkAt) {
    // The grid hands over nothing but pure black and pure white, so no grey has to be judged while
    // the expected bytes are made.
    const TMonoFrame frame =
        TMonoFrame::FromColours([&inkAt](int x, int y) { return inkAt(x, y) ? clBlack : clWhite; });
    return TCoeWriter::Text(frame.Turned().BandBytes());
}

// A grid written as 32 lines of 128 characters, '#' for ink.
std::string CoeOfGridText(const std::string& text) {
    // A row takes 129 characters because its newline counts too: x = 5, y = 2 reads index 2 * 129
    // + 5 = 263. A grid text that is too short makes at() throw instead of reading past the end.
    return CoeOf(
        [&text](int x, int y) { return text.at(static_cast<std::size_t>(y * 129 + x)) == '#'; });
}

// A 24-bit bottom-up Windows bitmap.
std::vector<std::uint8_t> BitmapFile(int width, int height,
                                     const std::function<TColor(int, int)>& colourAt) {
    // Bitmap rows are padded to a multiple of four bytes. A width of 129 needs 387 bytes and gets
    // (387 + 3) / 4 * 4 = 388, while a width of 120 needs exactly 360 and gets no padding.
    const auto rowSize = static_cast<std::uint32_t>((width * 3 + 3) / 4 * 4);
    const std::uint32_t pixelBytes = rowSize * static_cast<std::uint32_t>(height);
    std::vector<std::uint8_t> file = {'B', 'M'};
    // The pixels start at byte 54, after the 14-byte file header and the 40-byte information
    // header. The comma operator evaluates left to right, so the fields land in the order they are
    // written here.
    AppendU32(file, 54 + pixelBytes), AppendU32(file, 0), AppendU32(file, 54);
    AppendU32(file, 40), AppendI32(file, width), AppendI32(file, height), AppendU16(file, 1);
    AppendU16(file, 24), AppendU32(file, 0), AppendU32(file, pixelBytes);
    for (int i = 0; i < 4; ++i) AppendU32(file, 0);
    // A positive height in the header means that the bottom row is stored first, so the rows are
    // written from height - 1 down to 0. Counting upwards would turn the picture upside down.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const TColor c = colourAt(x, y);
            file.insert(file.end(), {BlueOf(c), GreenOf(c), RedOf(c)});
        }
        // The row's padding is zero bytes: for a width of 129 it is 388 - 387 = 1 byte. Without it
        // each following row would be read shifted.
        file.resize(file.size() + rowSize - static_cast<std::size_t>(width) * 3);
    }
    return file;
}

// A 16 x 16 icon of one 32-bit image: opaque black on the diagonal band |x - y| < 3, the rest
// fully transparent.
std::vector<std::uint8_t> IconFile() {
    std::vector<std::uint8_t> file = {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0};
    // The image data is the 40-byte header, 1024 bytes of colour and 64 bytes of mask, 1128 in
    // all. It begins at byte 22, right after the 14 bytes above and the two 32-bit fields of this
    // line.
    AppendU32(file, 40 + 16 * 16 * 4 + 16 * 4), AppendU32(file, 22);
    // An icon's bitmap header gives twice the image height, here 32 for 16 rows, because the
    // mask's rows are counted along with the colour rows.
    AppendU32(file, 40), AppendI32(file, 16), AppendI32(file, 32), AppendU16(file, 1);
    AppendU16(file, 32);
    for (int i = 0; i < 6; ++i) AppendU32(file, 0);
    for (int y = 15; y >= 0; --y)
        for (int x = 0; x < 16; ++x) {
            const bool band = std::abs(x - y) < 3;
            // All pixels have the colour black and differ only in the last byte, the alpha. A
            // decoder that ignored alpha would therefore show a solid black square instead of the
            // band.
            file.insert(file.end(), {0, 0, 0, static_cast<std::uint8_t>(band ? 0xFF : 0)});
        }
    // The one-bit mask follows the colours: 16 bits a row, padded to 4 bytes, for 16 rows. It
    // stays all zero, so it hides nothing and transparency rests on the alpha bytes.
    file.resize(file.size() + 16 * 4);
    return file;
}

// A placeable metafile that draws nothing.
std::vector<std::uint8_t> EmptyMetafile() {
    std::vector<std::uint8_t> file = {0xD7, 0xCD, 0xC6, 0x9A, 0,    0,    0, 0, 0, 0,
                                      100,  0,    50,   0,    0xA0, 0x05, 0, 0, 0, 0};
    // The checksum is the exclusive or of the ten little-endian 16-bit words so far, which comes
    // to 0x52E7 for these bytes. It has to be taken before anything else is appended, since the
    // loop runs over the whole vector, and a changed byte above changes it too.
    std::uint16_t checksum = 0;
    for (std::size_t i = 0; i < file.size(); i += 2)
        checksum ^= static_cast<std::uint16_t>(file[i] | file[i + 1] << 8);
    AppendU16(file, checksum);
    file.insert(file.end(), {1, 0, 9, 0, 0, 3, 12, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0});
    file.insert(file.end(), {3, 0, 0, 0, 0, 0});
    return file;
}

// An empty subject drops its colon as well: Line("", "x") gives "oled2coe: x\n", the form of the
// usage errors. The newline is included so that several calls can be joined into a message of
// several lines.
std::string Line(const std::string& subject, const std::string& message) {
    return "oled2coe: " + (subject.empty() ? "" : subject + ": ") + message + "\n";
}

// The reason the program gives for an error number under a locale: the common error numbers
// are its own catalogue's translations of the C locale's words; any other, or one the catalogue
// has no translation of for the locale, is the system's text there.
std::string SystemReason(int error, const char* localeName) {
    // A number listed here is looked up in the catalogue first, and any other goes straight to the
    // system's text. ENOENT and EISDIR, the two the tests below ask for, are both listed.
    static const int kOwnErrors[] = {ENOENT, EACCES, EPERM,     EISDIR, ENOTDIR, ENOSPC,
                                     EDQUOT, EMFILE, ENFILE,    EROFS,  ELOOP,   ENAMETOOLONG,
                                     EEXIST, EXDEV,  EIO,       EBUSY,  ETXTBSY, EINVAL,
                                     ENOMEM, EFBIG,  EOPNOTSUPP};
    const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const locale_t named = newlocale(LC_ALL_MASK, localeName, nullptr);
    // A locale that is not installed gives null, and the C locale then stands in for it. It is
    // duplicated rather than shared because both handles are freed at the end, and sharing would
    // free one twice.
    const locale_t locale = named ? named : duplocale(cLocale);
    const bool own =
        std::find(std::begin(kOwnErrors), std::end(kOwnErrors), error) != std::end(kOwnErrors);
    // For a listed error the C locale's words are not yet the answer but the key for the catalogue
    // lookup. They are copied into a string because a later strerror_l call may reuse its buffer.
    std::string reason = own ? strerror_l(error, cLocale) : strerror_l(error, locale);
    if (own) {
        // The staged catalogue beside the program, read under the locale as the program reads it.
        bindtextdomain(
            "oled2coe",
            (fs::path(ProgramPath()).parent_path() / "../share/locale").lexically_normal().c_str());
        // The catalogue's text is asked for in UTF-8 whatever the locale's own character set is,
        // so that it can be compared byte for byte with the Japanese the program prints.
        bind_textdomain_codeset("oled2coe", "UTF-8");
        // dgettext takes its language from the calling thread's locale, so that is switched for
        // this one lookup. It must be switched back before the locale is freed below, as a locale
        // still in use may not be freed.
        const locale_t previous = uselocale(locale);
        const std::string translated = dgettext("oled2coe", reason.c_str());
        uselocale(previous);
        // dgettext returns the key itself when it has no translation, so an unchanged text means
        // that the system's words for the locale apply. Under "C" both ways give the same English
        // words.
        reason = translated != reason ? translated : strerror_l(error, locale);
    }
    freelocale(locale);
    freelocale(cLocale);
    return reason;
}

// Each test gets its own temporary folder, in which Picture places the input files. Expected
// output is worked out in this process and compared with what the separately run program prints or
// leaves in that folder.
class Oled2CoeInput : public ::testing::Test {
protected:
    // A fatal assertion in SetUp keeps the test body from running, so a missing program or locale
    // shows up as one clear message and not as a string of failed text comparisons.
    void SetUp() override {
        ASSERT_TRUE(fs::is_regular_file(ProgramPath())) << "OLED2COE: '" << ProgramPath() << "'";
        const locale_t japanese = newlocale(LC_ALL_MASK, kJapanese, nullptr);
        ASSERT_NE(japanese, nullptr) << "the test environment lacks the " << kJapanese << " locale";
        freelocale(japanese);
    }
    // The extension in the name matters as much as the bytes: the program picks its decoder by it,
    // so a bitmap stored under a .png name is reported as an invalid PNG. The returned path is
    // what messages about the file quote.
    std::string Picture(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        WriteBytes(dir_ / name, bytes);
        return dir_ / name;
    }
    TTempDir dir_;
};

TEST_F(Oled2CoeInput, EveryColourTypeConvertsAsPillowDecodesIt) {
    const std::string folder = PillowPicturesFolder();
    const std::vector<std::string> names = PillowPictureNames();
    // The loop below would pass without checking anything if the folder were empty, so a minimum
    // number of pictures is demanded first.
    ASSERT_GE(names.size(), 25u);
    for (const std::string& name : names) {
        // With a threshold a pixel is judged by its brightness. Without one, anything that is not
        // pure white would count as ink, and the .ink grids would not fit.
        const TProgramRun run =
            RunProgram({"--threshold", "128", "--quiet", "-o", "-", folder + "/" + name});
        EXPECT_EQ(run.exitCode, 0) << name << ": " << run.err;
        EXPECT_EQ(run.err, "") << name;
        EXPECT_EQ(run.out, CoeOfGridText(ReadText(folder + "/" + name + ".ink"))) << name;
    }
}

TEST_F(Oled2CoeInput, DamagedPicturesEndInTheirMessageAndTouchNoCoe) {
    const std::string folder = PillowPicturesFolder();
    const struct {
        // The kind is appended as the extension, so "half" of rgb8.png becomes half-rgb8.png.png.
        // It need not match the fixture's own extension: the progressive JPEG is tried under
        // .jpeg.
        const char* kind;
        const char* fixture;
        const char* english;
        std::string_view japanese;
    } kinds[] = {
        {"png", "rgb8.png", "the PNG image is not valid", kJaBadPng},
        {"jpg", "colour.jpg", "the JPEG image is not valid", kJaBadJpeg},
        {"jpeg", "progressive.jpg", "the JPEG image is not valid", kJaBadJpeg},
        {"gif", "palette.gif", "the GIF image is not valid", kJaBadGif},
    };
    const std::vector<std::uint8_t> bitmap = BitmapFile(4, 4, [](int, int) { return clBlack; });
    for (const auto& kind : kinds) {
        const std::vector<std::uint8_t> good = ReadBytes(folder + "/" + kind.fixture);
        // The variants run from a sound picture of the wrong kind, through an empty file and two
        // cuts, to a file that lacks only its last byte. That last one fails only if the decoder
        // insists on the picture being complete.
        const struct {
            const char* variant;
            std::vector<std::uint8_t> bytes;
        } variants[] = {
            {"bitmap", bitmap},
            {"empty", {}},
            {"header", {good.begin(), good.begin() + 20}},
            {"half", {good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)}},
            {"last-byte", {good.begin(), good.end() - 1}},
        };
        for (const auto& variant : variants) {
            const std::string base = std::string(variant.variant) + "-" + kind.fixture;
            const std::string path = Picture(base + "." + kind.kind, variant.bytes);
            // No -o is given below, so the program's output would go beside the picture with the
            // extension replaced. That file is filled with "old" beforehand, and finding it
            // unchanged after both runs shows that a failed conversion does not truncate it.
            const std::string coe = fs::path(path).replace_extension(".coe");
            WriteText(coe, "old");
            for (const char* locale : {"C", kJapanese}) {
                const TProgramRun run = RunProgram({path}, locale);
                const std::string message =
                    locale == std::string("C") ? kind.english : std::string(kind.japanese);
                // The message is compared up to the opening bracket only, because the reason
                // inside differs from variant to variant. The later checks still demand a closing
                // bracket and exactly one line.
                const std::string prefix = "oled2coe: " + path + ": " + message + " (";
                EXPECT_EQ(run.exitCode, 1) << base << " " << locale;
                EXPECT_EQ(run.out, "") << base;
                EXPECT_EQ(run.err.substr(0, prefix.size()), prefix) << base << ": " << run.err;
                EXPECT_TRUE(run.err.ends_with(")\n")) << run.err;
                EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
            }
            EXPECT_EQ(ReadText(coe), "old") << base;
        }
    }
}

TEST_F(Oled2CoeInput, IconsAreCompositedOntoWhite) {
    const std::string icon = Picture("band.ico", IconFile());
    // The bounds are needed because the diagonal would otherwise run on across the panel: (20, 20)
    // meets |x - y| < 3 but lies outside the icon.
    const auto band = [](int x, int y) { return x < 16 && y < 16 && std::abs(x - y) < 3; };
    const struct {
        std::vector<std::string> options;
        TInkAt inkAt;
    } cases[] = {
        // The window's rule: beyond the icon's 16 x 16 is ink.
        {{}, [band](int x, int y) { return x >= 16 || y >= 16 || band(x, y); }},
        {{"--threshold", "128"}, band},
        // Transparent areas and what lies beyond are black now.
        {{"--threshold", "128", "--background", "black"}, [](int, int) { return true; }},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {"--quiet", "-o", "-", icon});
        const TProgramRun run = RunProgram(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, CoeOf(c.inkAt)) << ::testing::PrintToString(c.options);
    }
}

TEST_F(Oled2CoeInput, MetafilesAreDrawnOntoWhite) {
    const std::string drawing = Picture("empty.wmf", EmptyMetafile());
    // The threshold is what makes an empty panel the right answer. Under the default rule the area
    // a picture does not cover counts as ink, as the first icon case shows.
    const TProgramRun run = RunProgram({"--threshold", "128", "-o", "-", drawing});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, CoeOf([](int, int) { return false; }));  // nothing drawn, nothing beyond
}

// The options through the program, on a bitmap whose grey level runs with x and y.
TEST_F(Oled2CoeInput, InkOptionsFollowTheirFormulas) {
    // The level wraps round: x = 100, y = 20 gives 260 % 256 = 4. Blue runs the opposite way, so
    // the three channels differ and a mix-up of their weights would show in the output.
    const auto grey = [](int x, int y) { return (x * 2 + y * 3) % 256; };
    const std::string picture = Picture("ramp.bmp", BitmapFile(120, 30, [&grey](int x, int y) {
                                            const auto g = static_cast<std::uint8_t>(grey(x, y));
                                            return RGB(g, g, static_cast<std::uint8_t>(255 - g));
                                        }));
    // The weights add up to 1000, so this is the brightness times 1000 and is compared with the
    // threshold times 1000, all in whole numbers. At (10, 10) the level is 50, which gives 886 *
    // 50 + 114 * 205 = 67670, and that is ink under a threshold of 100.
    const auto luminance = [&grey](int x, int y) {
        return 299 * grey(x, y) + 587 * grey(x, y) + 114 * (255 - grey(x, y));
    };
    // The lower bounds matter for the negative offset, where panel pixel (0, 0) asks for picture
    // pixel (-3, -2). A positive offset moves the view into the picture: with 10,5 the panel's
    // first pixel shows (10, 5).
    const auto inside = [](int x, int y) { return x >= 0 && y >= 0 && x < 120 && y < 30; };
    const struct {
        std::vector<std::string> options;
        TInkAt inkAt;
    } cases[] = {
        {{"--threshold", "100"},
         [&](int x, int y) { return inside(x, y) && luminance(x, y) < 100000; }},
        {{"--threshold=0"}, [](int, int) { return false; }},
        {{"--threshold", "255", "--background", "black"},
         [&](int x, int y) { return !inside(x, y) || luminance(x, y) < 255000; }},
        {{"--threshold", "100", "--invert"},
         [&](int x, int y) { return !(inside(x, y) && luminance(x, y) < 100000); }},
        // Under the white rule every pixel is ink (none is pure white, beyond the edges is ink).
        {{"--invert"}, [](int, int) { return false; }},
        {{"--offset", "10,5", "--threshold", "140"},
         [&](int x, int y) { return inside(x + 10, y + 5) && luminance(x + 10, y + 5) < 140000; }},
        {{"--offset=-3,-2", "--threshold", "140"},
         [&](int x, int y) { return inside(x - 3, y - 2) && luminance(x - 3, y - 2) < 140000; }},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {"--quiet", "-o", "-", picture});
        const TProgramRun run = RunProgram(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, CoeOf(c.inkAt)) << ::testing::PrintToString(c.options);
    }
}

TEST_F(Oled2CoeInput, WarningsLeaveTheExitCodeAndBytesAlone) {
    // 412 grey pixels on white, one mid-grey pixel, a picture larger and one smaller.
    const std::string grey = Picture("grey.bmp", BitmapFile(128, 32, [](int x, int y) {
                                         // 412 pixels are three full rows of 128, which make 384,
                                         // and 28 more in the fourth row.
                                         return y * 128 + x < 412 ? RGB(200, 200, 200) : clWhite;
                                     }));
    const std::string one =
        Picture("one.bmp", BitmapFile(128, 32, [](int x, int y) {
                    // The one odd pixel is a single step away from white in one channel and must
                    // still be counted. The ten black columns must not be, since they are ink
                    // under either rule. A count of one also brings out the singular wording.
                    return x == 3 && y == 3 ? RGB(254, 255, 255) : x < 10 ? clBlack : clWhite;
                }));
    const std::string large =
        Picture("large.bmp", BitmapFile(129, 32, [](int, int) { return clBlack; }));
    const std::string small =
        Picture("small.bmp", BitmapFile(100, 32, [](int, int) { return clWhite; }));
    const std::string folder = PillowPicturesFolder();
    const std::string transparent = folder + "/rgba8.png";  // 100 x 30, alpha (9x + 3y) % 256
    // Every alpha other than 255 counts, so partly transparent pixels are included along with the
    // fully transparent ones.
    long seeThrough = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x) seeThrough += (x * 9 + y * 3) % 256 != 255;

    const std::string padded =
        "warning: the picture does not fill the 128x32 panel and is padded "
        "with ink; --fit scales it to fit";
    // A case with no warnings demands an empty error stream. The small picture shows why an option
    // can silence one: with a threshold the padding is no longer ink, and with --fit there is none
    // to report.
    const struct {
        std::string picture;
        std::vector<std::string> options;
        std::vector<std::string> warnings;
    } cases[] = {
        {grey, {}, {"warning: 412 grey pixels count as ink; --threshold 128 judges by brightness"}},
        {one, {}, {"warning: 1 grey pixel counts as ink; --threshold 128 judges by brightness"}},
        {grey, {"--threshold", "128"}, {}},
        {large,
         {},
         {"warning: the picture is larger than the 128x32 panel and is cropped; --fit "
          "scales it to fit"}},
        {small, {}, {padded}},
        {small, {"--threshold", "128"}, {}},
        {small, {"--fit"}, {}},
        {grey, {"--quiet"}, {}},
        {transparent, {"--quiet"}, {}},
        {transparent, {"--dither", "atkinson"}, {}},
        {transparent,
         {},
         {"%grey",
          "warning: " + std::to_string(seeThrough) +
              " transparent pixels are composited onto white",
          padded}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {"-o", "-", c.picture});
        const TProgramRun run = RunProgram(arguments);
        // The same call is made again with --quiet, and its bytes serve as the expected output.
        // This shows that printing warnings changes nothing on standard output.
        std::vector<std::string> quiet = c.options;
        quiet.insert(quiet.end(), {"--quiet", "-o", "-", c.picture});
        EXPECT_EQ(run.exitCode, 0) << c.picture;
        EXPECT_EQ(run.out, RunProgram(quiet).out) << c.picture;
        std::string expected;
        for (const std::string& warning : c.warnings) {
            if (warning == "%grey") {  // a count the test does not repeat: the line's shape only
                // If nothing was printed, find returns npos and end + 1 wraps to 0. The line is
                // then empty and the check below fails instead of substr throwing.
                const auto end = run.err.find('\n');
                const std::string first = run.err.substr(0, end + 1);
                EXPECT_TRUE(
                    first.ends_with(" grey pixels count as ink; --threshold 128 judges by "
                                    "brightness\n"))
                    << first;
                // The line is taken over as printed, so the full comparison after the loop still
                // checks the other warnings, their order and that nothing follows them.
                expected += first;
                continue;
            }
            expected += Line(c.picture, warning);
        }
        EXPECT_EQ(run.err, expected) << ::testing::PrintToString(c.options) << " " << c.picture;
    }
}

TEST_F(Oled2CoeInput, MessagesFollowTheLocale) {
    const std::string picture =
        Picture("black.bmp", BitmapFile(128, 32, [](int, int) { return clBlack; }));
    const std::string text = Picture("text.bmp", std::vector<std::uint8_t>(64, 'x'));
    const std::string missing = dir_ / "missing.png";
    const std::string folder = dir_ / "a-folder";
    // A folder as the output path provokes EISDIR, and the path below a folder that does not exist
    // provokes ENOENT on creation. Both come from the system, so their reasons are built with
    // SystemReason.
    fs::create_directory(folder);
    const std::string nowhere = dir_ / "no-such-folder/x.coe";
    // The animation has three frames, so a limit of 2 is exceeded by one and a limit of 3 is just
    // enough. The cases below use both sides of that edge.
    const std::string animation =
        Picture("three.gif",
                pictures::GifFile(2, 1, {0, 0xFFFFFF},
                                  {{0, 0, 2, 1, {0, 1}}, {0, 0, 1, 1, {1}}, {1, 0, 1, 1, {0}}}));
    const std::string memory = dir_ / "all.mem";
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        // This text is expected under en_US.UTF-8 as well as under "C". For the runs that succeed
        // both texts are empty, which means that nothing at all may be printed to the error
        // stream.
        std::string c;
        std::string japanese;
    } cases[] = {
        {{missing},
         1,
         Line(missing, "can't open the file " + missing + " (" + SystemReason(ENOENT, "C") + ")"),
         Line(missing,
              FormatMessage(kJaFileOpen, missing) + " (" + SystemReason(ENOENT, kJapanese) + ")")},
        {{text},
         1,
         Line(text, "the bitmap image is not valid (not a bitmap signature)"),
         Line(text, std::string(kJaBadBitmap) + " (ビットマップのシグネチャではありません)")},
        {{"x.tiff"},
         1,
         Line("x.tiff", "pictures with the extension .tiff can't be read (unregistered extension)"),
         Line("x.tiff",
              FormatMessage(kJaUnknownExtension, "tiff") + " (登録されていない拡張子です)")},
        {{"-o", folder, picture},
         1,
         Line(picture, "can't create the file " + folder + " (" + SystemReason(EISDIR, "C") + ")"),
         Line(picture,
              FormatMessage(kJaFileCreate, folder) + " (" + SystemReason(EISDIR, kJapanese) + ")")},
        {{"-o", nowhere, picture},
         1,
         Line(picture, "can't create the file " + nowhere + " (" + SystemReason(ENOENT, "C") + ")"),
         Line(picture, FormatMessage(kJaFileCreate, nowhere) + " (" +
                           SystemReason(ENOENT, kJapanese) + ")")},
        {{"--bogus"},
         2,
         Line("", "unrecognized option '--bogus'") +
             Line("", "Try 'oled2coe --help' for more information."),
         Line("", "認識できないオプション '--bogus' です") +
             Line("", "詳しくは 'oled2coe --help' を実行してください。")},
        {{"--threshold", "256", picture},
         2,
         Line("", "invalid threshold '256': give a whole number from 0 to 255") +
             Line("", "Try 'oled2coe --help' for more information."),
         Line("", "しきい値 '256' は不正です: 0 から 255 の整数を指定してください") +
             Line("", "詳しくは 'oled2coe --help' を実行してください。")},
        {{"--frames", "--max-frames", "2", "-o", memory, animation},
         1,
         Line(animation,
              "the animation has more than the 2 frames allowed (--max-frames N raises the limit)"),
         Line(animation,
              "アニメーションのフレーム数が上限の 2 を超えています (--max-frames N "
              "で上限を上げられます)")},
        {{"--frames", "--max-frames", "0", "-o", memory, animation},
         2,
         Line("", "invalid argument '0' for '--max-frames': a whole number from 1 to 1000000") +
             Line("", "Try 'oled2coe --help' for more information."),
         Line("", "不正な引数 '0' 、対象オプション '--max-frames': 1 から 1000000 の整数") +
             Line("", "詳しくは 'oled2coe --help' を実行してください。")},
        {{"--frames", "--max-frames", "3", "--quiet", "-o", memory, animation}, 0, "", ""},
        {{"-o", "-", "--invert", picture}, 0, "", ""},
    };
    for (const auto& c : cases) {
        for (const char* locale : {"C", "en_US.UTF-8", kJapanese}) {
            const TProgramRun run = RunProgram(c.arguments, locale);
            EXPECT_EQ(run.exitCode, c.exitCode) << locale << run.err;
            EXPECT_EQ(run.err, locale == std::string(kJapanese) ? c.japanese : c.c) << locale;
        }
    }
    EXPECT_TRUE(RunProgram({"--help"}, "C").out.starts_with("Usage: oled2coe"));
    EXPECT_TRUE(RunProgram({"--help"}, kJapanese).out.starts_with("使い方: oled2coe"));
}

// Standard input's kind is decided by its first bytes: an endless stream of zeros is no picture
// and no text memory, and is refused as that once its first bytes are in, not after hundreds of
// megabytes as something too large.
TEST_F(Oled2CoeInput, StandardInputIsRefusedByItsFirstBytes) {
    const std::string output = dir_ / "x.coe";
    const struct {
        std::vector<std::string> arguments;
        std::string c, japanese;
    } cases[] = {
        {{"-o", output, "-"},
         "oled2coe: standard input: not a picture of a kind oled2coe reads\n",
         "oled2coe: 標準入力: oled2coe が読める種類の画像ではありません\n"},
        {{"--show", "-"},
         "oled2coe: standard input: not a text memory file\n",
         "oled2coe: 標準入力: テキストのメモリファイルではありません\n"},
    };
    for (const auto& c : cases) {
        for (const char* locale : {"C", kJapanese}) {
            TRunOptions options;
            options.locale = locale;
            // This input never ends, so a program that read it all before judging it would not
            // come to a verdict by itself.
            options.inputFrom = "/dev/zero";
            const TProgramRun run = RunProgram(c.arguments, options);
            EXPECT_EQ(run.exitCode, 1) << locale;
            EXPECT_EQ(run.err, locale == std::string(kJapanese) ? c.japanese : c.c) << locale;
        }
    }
    // The first case names this path as its output, and a refused input must not leave even an
    // empty file there.
    EXPECT_FALSE(fs::exists(output));
}

// A picture followed by more than the 1 GiB standard input may hold converts as the picture
// alone: its reading ends where the picture does, as a file's does. The tail is a hole of a
// sparse file, so it costs no disk.
TEST_F(Oled2CoeInput, APictureWithALongTailConvertsFromAFileAndFromStandardInput) {
    std::vector<std::uint32_t> rgb(128 * 32, 0xFFFFFF);
    // Every third pixel is black. As 128 is not a multiple of 3, the pattern shifts from row to
    // row: the second row starts at index 128 and has its first black pixel at x = 1.
    for (std::size_t i = 0; i < rgb.size(); i += 3) rgb[i] = 0;
    std::vector<std::uint8_t> indices, grey;
    // The same picture is prepared in the form each builder takes: an index into the two-colour
    // palette, where 1 is white, and a grey byte, which is the low byte of 0xFFFFFF or of 0.
    for (const std::uint32_t colour : rgb) {
        indices.push_back(colour ? 1 : 0);
        grey.push_back(static_cast<std::uint8_t>(colour));
    }
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } pictures[] = {
        {"tail.png", pictures::PngFile(128, 32, 0, grey)},
        {"tail.gif", pictures::GifFile(128, 32, {0, 0xFFFFFF}, {{0, 0, 128, 32, indices}})},
        {"tail.jpg", pictures::JpegFile(128, 32, rgb)},
    };
    for (const auto& picture : pictures) {
        // The expected bytes come from the program's own run on the untouched copy. The comparison
        // therefore also works for JPEG, whose decoded colours need not equal the ones put in.
        const std::string alone = Picture(std::string("alone-") + picture.name, picture.bytes);
        const std::string tailed = Picture(picture.name, picture.bytes);
        // 2 << 30 is 2 GiB, twice what standard input may hold. The shift is done in uintmax_t
        // because the result does not fit a 32-bit int.
        fs::resize_file(tailed, std::uintmax_t{2} << 30);
        const TProgramRun expected = RunProgram({"--quiet", "-o", "-", alone});
        ASSERT_EQ(expected.exitCode, 0) << expected.err;
        const TProgramRun fromFile = RunProgram({"--quiet", "-o", "-", tailed});
        EXPECT_EQ(fromFile.exitCode, 0) << picture.name << ": " << fromFile.err;
        EXPECT_EQ(fromFile.out, expected.out) << picture.name;
        TRunOptions piped;
        piped.inputFrom = tailed;
        const TProgramRun fromPipe = RunProgram({"--quiet", "-o", "-", "-"}, piped);
        EXPECT_EQ(fromPipe.exitCode, 0) << picture.name << ": " << fromPipe.err;
        EXPECT_EQ(fromPipe.out, expected.out) << picture.name;
        // Each long file is removed before the next is made, so no more than one of them exists at
        // a time.
        fs::remove(tailed);
    }
}

TEST_F(Oled2CoeInput, ASystemReasonTheCatalogueLacksIsInTheSystemsWords) {
    const std::string missing = dir_ / "missing.png";
    const std::string picture =
        Picture("black.bmp", BitmapFile(128, 32, [](int, int) { return clBlack; }));
    const std::string folder = dir_ / "a-folder";
    fs::create_directory(folder);
    // For these locales the sentence stays English and only the bracketed reason changes language.
    // SystemReason gets there through its fallback, when the catalogue hands back the key
    // untranslated.
    for (const char* locale : {"de_DE.UTF-8", "fr_FR.UTF-8"}) {
        EXPECT_EQ(RunProgram({missing}, locale).err,
                  Line(missing, "can't open the file " + missing + " (" +
                                    SystemReason(ENOENT, locale) + ")"))
            << locale;
        EXPECT_EQ(RunProgram({"-o", folder, picture}, locale).err,
                  Line(picture, "can't create the file " + folder + " (" +
                                    SystemReason(EISDIR, locale) + ")"))
            << locale;
    }
}

TEST_F(Oled2CoeInput, BadOptionValuesAreUsageErrors) {
    const std::string picture =
        Picture("black.bmp", BitmapFile(8, 8, [](int, int) { return clBlack; }));
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"--threshold", "-1"}, "invalid threshold '-1': give a whole number from 0 to 255"},
        {{"--threshold=12x"}, "invalid threshold '12x': give a whole number from 0 to 255"},
        {{"--background", "grey"}, "invalid background 'grey': give white or black"},
        {{"--dither", "random"},
         "invalid dither 'random': give floyd-steinberg, atkinson or ordered"},
        {{"--offset", "3"}, "invalid offset '3': give X,Y in pixels, such as 16,8"},
        {{"--offset", "3,y"}, "invalid offset '3,y': give X,Y in pixels, such as 16,8"},
        {{"--fit=yes"}, "option '--fit' doesn't allow an argument"},
        {{"--invert", "--quiet", "--thresh"}, "option '--threshold' requires an argument"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        // The picture goes first so that "--thresh" in the last case stays the final word. Behind
        // it, the picture's path would be taken as the option's value and the missing argument
        // would go unnoticed.
        arguments.insert(arguments.begin(), picture);
        const TProgramRun run = RunProgram(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err,
                  Line("", c.message) + Line("", "Try 'oled2coe --help' for more information."));
        // This is where the output would go by default, since no case gives -o. A usage error must
        // be found before anything is written.
        EXPECT_FALSE(fs::exists(dir_ / "black.coe"));
    }
}

}  // namespace
