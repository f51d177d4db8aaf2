// The panels oled2coe packs for, as a build script runs it: quarter turns through --show,
// presets, grey and colour pixels, and the combinations it refuses.
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/Colour.h"
#include "tests/cli/PillowPictures.h"
#include "tests/cli/ProgramRunner.h"
#include "tests/fixtures/BitmapBuilder.h"
#include "tests/fixtures/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using TInkAt = std::function<bool(int x, int y)>;

// An asymmetric drawing of w x h: a long stroke down the left, a short one along the top, a dot
// at the bottom right.
TInkAt Drawing(int w, int h) {
    return [w, h](int x, int y) {
        return (x == 2 && y >= 2 && y < h - 8) || (y == 2 && x >= 2 && x < w / 2) ||
               (x == w - 1 && y == h - 1);
    };
}

// The preview text of w x h ink: two rows a line, full, upper and lower half blocks.
std::string PreviewOf(int w, int h, const TInkAt& ink) {
    std::string text;
    for (int y = 0; y < h; y += 2) {
        for (int x = 0; x < w; ++x) {
            const bool upper = ink(x, y), lower = ink(x, y + 1);
            text += upper && lower ? "\u2588" : upper ? "\u2580" : lower ? "\u2584" : " ";
        }
        text += '\n';
    }
    return text;
}

class PanelsProgram : public ::testing::Test {
protected:
    std::string Picture(const std::string& name, int w, int h, const TInkAt& ink) {
        const std::string path = dir_ / name;
        WriteBytes(path, TBitmapBuilder::Rgb24(w, h, [&](int x, int y) {
                             return ink(x, y) ? clBlack : clWhite;
                         }).File());
        return path;
    }

    TTempDir dir_;
};

TEST_F(PanelsProgram, QuarterTurnsRoundTripThroughShow) {
    // A 32 x 128 picture fills a 128 x 32 panel by a quarter turn; --show prints the panel, which
    // is the picture turned clockwise (or back), and turned back again it is the picture.
    const TInkAt drawing = Drawing(32, 128);
    const std::string picture = Picture("tall.bmp", 32, 128, drawing);
    const struct {
        std::vector<std::string> options;
        TInkAt panel;  // what panel point (x, y) shows
    } cases[] = {
        {{"--turn", "90"}, [&](int x, int y) { return drawing(y, 127 - x); }},
        {{"--turn", "270"}, [&](int x, int y) { return drawing(31 - y, x); }},
        {{"--turn", "90", "--mirror"}, [&](int x, int y) { return drawing(y, x); }},
        {{"--turn", "270", "--mirror", "--layout", "rows"},
         [&](int x, int y) { return drawing(31 - y, 127 - x); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.options));
        const std::string memory = dir_ / "tall.mem";
        std::vector<std::string> convert = c.options;
        convert.insert(convert.end(), {"-o", memory, picture});
        ASSERT_EQ(RunProgram(convert).exitCode, 0);
        std::vector<std::string> show = c.options;
        show.insert(show.end(), {"--show", memory});
        const TProgramRun shown = RunProgram(show);
        EXPECT_EQ(shown.exitCode, 0);
        EXPECT_EQ(shown.err, "");
        EXPECT_EQ(shown.out, PreviewOf(128, 32, c.panel));
    }
    // The same bytes as a picture already lying across the panel, with no turn.
    const std::string across =
        Picture("across.bmp", 128, 32, [&](int x, int y) { return drawing(y, 127 - x); });
    ASSERT_EQ(RunProgram({"--turn", "90", "-o", dir_ / "a.bin", picture}).exitCode, 0);
    ASSERT_EQ(RunProgram({"--turn", "0", "-o", dir_ / "b.bin", across}).exitCode, 0);
    EXPECT_EQ(ReadText(dir_ / "a.bin"), ReadText(dir_ / "b.bin"));
}

TEST_F(PanelsProgram, PresetsSetTheirPanelAndFormat) {
    const std::string picture = Picture("logo.bmp", 128, 64, Drawing(128, 64));
    const TProgramRun list = RunProgram({"--preset", "list"});
    EXPECT_EQ(list.exitCode, 0);
    for (const char* name : {"window", "ssd1306-128x32", "ssd1306-128x64", "sh1106", "ssd1309",
                             "st7565", "uc1701", "xbm", "adafruit-gfx", "lvgl"})
        EXPECT_NE(("\n" + list.out).find(std::string("\n") + name + " "), std::string::npos)
            << name;

    // SH1106: 132 columns a page behind the glass.
    ASSERT_EQ(RunProgram({"--preset", "sh1106", "-o", dir_ / "sh.bin", picture}).exitCode, 0);
    EXPECT_EQ(fs::file_size(dir_ / "sh.bin"), 1056u);
    // A library preset writes its C header to standard output.
    const TProgramRun gfx =
        RunProgram({"--preset", "adafruit-gfx", "--size", "128x64", "--quiet", "-o", "-", picture});
    EXPECT_EQ(gfx.exitCode, 0);
    EXPECT_NE(gfx.out.find("logo[1024]"), std::string::npos) << gfx.out;
    // The window's preset is the window's bytes; an explicit option wins over a preset's.
    ASSERT_EQ(RunProgram({"-o", dir_ / "plain.coe", picture}).exitCode, 0);
    ASSERT_EQ(RunProgram({"--preset", "window", "-o", dir_ / "window.coe", picture}).exitCode, 0);
    EXPECT_EQ(ReadText(dir_ / "plain.coe"), ReadText(dir_ / "window.coe"));
    ASSERT_EQ(
        RunProgram({"--turn", "0", "--size", "128x64", "-o", dir_ / "a.coe", picture}).exitCode, 0);
    ASSERT_EQ(
        RunProgram({"--preset", "ssd1306-128x64", "--format", "coe", "-o", dir_ / "b.x", picture})
            .exitCode,
        0);
    EXPECT_EQ(ReadText(dir_ / "a.coe"), ReadText(dir_ / "b.x"));
}

// A drawing library's preset packs the picture at its own size unless --size says otherwise,
// judging ink by brightness: a 16 x 11 icon is a 16 x 11 XBM, its grey background blank.
TEST_F(PanelsProgram, BitmapPresetsTakeThePicturesOwnSize) {
    const std::string path = dir_ / "icon.bmp";
    WriteBytes(path, TBitmapBuilder::Rgb24(16, 11, [](int x, int y) {
                         return x == y ? clBlack : static_cast<TColor>(0xC0C0C0);
                     }).File());
    const TProgramRun xbm = RunProgram({"--preset", "xbm", "-o", "-", path});
    ASSERT_EQ(xbm.exitCode, 0) << xbm.err;
    EXPECT_TRUE(xbm.out.starts_with("#define icon_width 16\n#define icon_height 11\n")) << xbm.out;
    EXPECT_EQ(xbm.err, "");
    std::vector<std::uint8_t> expected;
    for (int y = 0; y < 11; ++y) {
        expected.push_back(static_cast<std::uint8_t>(y < 8 ? 1u << y : 0));
        expected.push_back(static_cast<std::uint8_t>(y >= 8 ? 1u << (y - 8) : 0));
    }
    std::string values;
    for (const std::uint8_t byte : expected) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02x", byte);
        values += hex;
    }
    std::string shown;
    for (const char c : xbm.out.substr(xbm.out.find('{')))
        if (c != ' ' && c != ',' && c != '\n') shown += c;
    EXPECT_EQ(shown, "{" + values + "};");
    // A quarter turn swaps the sides; --size still wins.
    const TProgramRun turned =
        RunProgram({"--preset", "adafruit-gfx", "--turn", "90", "--format", "c", "-o", "-", path});
    EXPECT_NE(turned.out.find("#define icon_WIDTH 11\n#define icon_HEIGHT 16\n"), std::string::npos)
        << turned.out;
    const TProgramRun sized = RunProgram({"--preset", "xbm", "--size", "32x8", "-o", "-", path});
    EXPECT_TRUE(sized.out.starts_with("#define icon_width 32\n#define icon_height 8\n"));
}

TEST_F(PanelsProgram, GreyAndColourPanelsGetTheFormulasValues) {
    // A 6 x 8 picture of assorted colours, no turn, as raw bytes.
    const auto colourAt = [](int x, int y) {
        return static_cast<TColor>((x * 47 + y * 13) % 256 | ((x * 91 + y * 7) % 256) << 8 |
                                   ((x * 29 + y * 101) % 256) << 16);
    };
    const std::string path = dir_ / "colours.bmp";
    WriteBytes(path, TBitmapBuilder::Rgb24(6, 8, colourAt).File());
    const auto rgbOf = [&](int x, int y) {  // TColor is 0x00BBGGRR
        const TColor c = colourAt(x, y);
        return std::array<unsigned, 3>{c & 0xFFu, c >> 8 & 0xFFu, c >> 16 & 0xFFu};
    };
    std::string rgb565, grey4;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 6; ++x) {
            const auto [r, g, b] = rgbOf(x, y);
            const unsigned word = (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
            rgb565 += static_cast<char>(word >> 8);
            rgb565 += static_cast<char>(word & 0xFF);
            const unsigned grey = (299 * r + 587 * g + 114 * b + 500) / 1000 >> 4;
            if (x % 2 == 0) {
                grey4 += static_cast<char>(grey << 4);
            } else {
                grey4.back() = static_cast<char>(grey4.back() | grey);
            }
        }
    }
    // The PNG preview lights each pixel as the panel does: a colour as itself, a grey level as
    // that share of the panel's colour.
    const auto spread = [](unsigned level, unsigned top) { return (level * 255 + top / 2) / top; };
    const auto lit = [&](const char* pixel, int x, int y) {
        const auto [r, g, b] = rgbOf(x, y);
        if (std::string(pixel) == "rgb565")
            return std::array<unsigned, 3>{spread(r >> 3, 31), spread(g >> 2, 63),
                                           spread(b >> 3, 31)};
        const unsigned level = spread((299 * r + 587 * g + 114 * b + 500) / 1000 >> 4, 15);
        return std::array<unsigned, 3>{(level * 0xFF + 127) / 255, (level * 0x80 + 127) / 255, 0};
    };
    const struct {
        const char* pixel;
        std::string bytes;
    } cases[] = {{"rgb565", rgb565}, {"grey4", grey4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pixel);
        const std::string out = dir_ / "out.bin";
        const TProgramRun run =
            RunProgram({"--pixel", c.pixel, "--size", "6x8", "--turn", "0", "-o", out, path});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(ReadText(out), c.bytes);
        const std::string png = dir_ / "lit.png";
        ASSERT_EQ(
            RunProgram({"--pixel", c.pixel, "--size", "6x8", "--turn", "0", "-o", out,
                        "--preview-png", png, "--zoom", "1", "--panel-colour", "#ff8000", path})
                .exitCode,
            0);
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, png.c_str()));
        image.format = PNG_FORMAT_RGB;
        std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
        ASSERT_EQ(image.width, 6u);
        ASSERT_EQ(image.height, 8u);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 6; ++x) {
                const std::uint8_t* at = &pixels[static_cast<std::size_t>(3 * (y * 6 + x))];
                EXPECT_EQ((std::array<unsigned, 3>{at[0], at[1], at[2]}), lit(c.pixel, x, y))
                    << x << "," << y;
            }
        // In each text format, --show reads the words back to the same frame.
        const TProgramRun fromBytes =
            RunProgram({"--show", "--pixel", c.pixel, "--size", "6x8", "--turn", "0", out});
        EXPECT_EQ(fromBytes.exitCode, 0) << fromBytes.err;
        for (const char* format : {"coe", "mif", "mem", "c"}) {
            const std::string memory = dir_ / (std::string("out.") + format);
            ASSERT_EQ(RunProgram({"--pixel", c.pixel, "--size", "6x8", "--turn", "0", "--format",
                                  format, "-o", memory, path})
                          .exitCode,
                      0);
            const TProgramRun shown = RunProgram({"--show", "--pixel", c.pixel, "--size", "6x8",
                                                  "--turn", "0", "--format", format, memory});
            EXPECT_EQ(shown.exitCode, 0) << format << shown.err;
            EXPECT_EQ(shown.out, fromBytes.out) << format;
        }
    }
}

TEST_F(PanelsProgram, ABatchIntoAFolderAndAPictureFromAPipe) {
    const std::string first = Picture("first.bmp", 128, 32, Drawing(128, 32));
    fs::create_directories(dir_ / "more");
    const std::string second = Picture("more/second.bmp", 40, 16, Drawing(40, 16));
    fs::create_directories(dir_ / "out");
    const TProgramRun batch =
        RunProgram({"--output-dir", dir_ / "out", "--format", "mif", "--quiet", first, second});
    EXPECT_EQ(batch.exitCode, 0) << batch.err;
    // --quiet says nothing on success; without it, each path in the pictures' order.
    EXPECT_EQ(batch.out, "");
    EXPECT_EQ(batch.err, "");
    const TProgramRun told =
        RunProgram({"--output-dir", dir_ / "out", "--format", "mif", first, second});
    EXPECT_EQ(told.out, dir_ / "out/first.mif" + "\n" + dir_ / "out/second.mif" + "\n");
    // A folder that isn't there is one message, whatever the number of pictures.
    const TProgramRun nowhere = RunProgram({"--output-dir", dir_ / "nowhere", first, second});
    EXPECT_EQ(nowhere.exitCode, 1);
    EXPECT_EQ(nowhere.err,
              "oled2coe: " + dir_ / "nowhere" + ": no such folder; nothing was converted\n");
    EXPECT_FALSE(fs::exists(dir_ / "nowhere"));
    ASSERT_EQ(RunProgram({"--format", "mif", "--quiet", first, second}).exitCode, 0);
    EXPECT_EQ(ReadText(dir_ / "out/first.mif"), ReadText(dir_ / "first.mif"));
    EXPECT_EQ(ReadText(dir_ / "out/second.mif"), ReadText(dir_ / "more/second.mif"));

    // The same picture piped in: its kind from its signature, its bytes the same.
    TRunOptions piped;
    piped.input = ReadText(second);
    const TProgramRun fromPipe = RunProgram({"--quiet", "-o", "-", "-"}, piped);
    EXPECT_EQ(fromPipe.exitCode, 0) << fromPipe.err;
    EXPECT_EQ(fromPipe.out, RunProgram({"--quiet", "-o", "-", second}).out);
    piped.input = "not a picture at all";
    const TProgramRun notAPicture = RunProgram({"-o", dir_ / "x.coe", "-"}, piped);
    EXPECT_EQ(notAPicture.exitCode, 1);
    EXPECT_EQ(notAPicture.err,
              "oled2coe: standard input: not a picture of a kind oled2coe reads\n");
    EXPECT_FALSE(fs::exists(dir_ / "x.coe"));
}

TEST_F(PanelsProgram, AnAnimationsFrameTimesGoWithItsFrames) {
    // Pillow's animation: each frame shown for 100 ms.
    const std::string animation = PillowPicturesFolder() + "/anim.gif";
    const TProgramRun c = RunProgram({"--frames", "--delays", "--quiet", "--format", "c", "--name",
                                      "anim", "-o", "-", animation});
    ASSERT_EQ(c.exitCode, 0) << c.err;
    const std::size_t at = c.out.find("#define anim_FRAMES ");
    ASSERT_NE(at, std::string::npos);
    const int frames = std::stoi(c.out.substr(at + 20));
    ASSERT_GT(frames, 1);
    std::string table =
        "static const unsigned short anim_delays[" + std::to_string(frames) + "] = {100";
    for (int i = 1; i < frames; ++i) table += ", 100";
    EXPECT_NE(c.out.find(table + "};\n"), std::string::npos) << c.out;

    const TProgramRun mif =
        RunProgram({"--frames", "--delays", "--quiet", "--format", "mif", "-o", "-", animation});
    ASSERT_EQ(mif.exitCode, 0);
    EXPECT_NE(mif.out.find("CONTENT BEGIN\n-- frame 0: 100 ms\n\t0000 : "), std::string::npos);
    EXPECT_NE(mif.out.find("-- frame " + std::to_string(frames - 1) + ": 100 ms\n"),
              std::string::npos);
    // The COE file says them ahead of its values, and reads back as it did.
    const std::string coe = dir_ / "anim.coe";
    ASSERT_EQ(RunProgram({"--frames", "--delays", "--quiet", "-o", coe, animation}).exitCode, 0);
    EXPECT_TRUE(ReadText(coe).starts_with("; frame 0: 100 ms\r\n; frame 1: 100 ms\r\n"));
    EXPECT_EQ(RunProgram({"--show", coe}).exitCode, 0);
    // An APNG's frames have their times too, each its own.
    const TProgramRun apng =
        RunProgram({"--frames", "--delays", "--quiet", "--format", "c", "--name", "anim", "-o", "-",
                    PillowPicturesFolder() + "/anim.png"});
    ASSERT_EQ(apng.exitCode, 0) << apng.err;
    EXPECT_NE(apng.out.find("static const unsigned short anim_delays[3] = {40, 250, 1500};\n"),
              std::string::npos)
        << apng.out;
    const TProgramRun grey =
        RunProgram({"--frames", "--delays", "--quiet", "--pixel", "grey4", "--format", "c",
                    "--name", "anim", "-o", "-", PillowPicturesFolder() + "/anim.png"});
    EXPECT_NE(grey.out.find("anim_delays[3] = {40, 250, 1500};\n"), std::string::npos) << grey.err;
    // Without --delays, the frames as they were.
    EXPECT_EQ(RunProgram({"--frames", "--quiet", "--format", "c", "-o", "-", animation})
                  .out.find("_delays"),
              std::string::npos);
}

TEST_F(PanelsProgram, IndexedPanelsWriteTheirPaletteBeside) {
    // Black, white, red, blue, and back; the palette holds just those, in a text of notations.
    const TColor colours[] = {clBlack, clWhite, 0x0000FF, 0xFF0000};
    const std::string picture = dir_ / "four.bmp";
    WriteBytes(picture, TBitmapBuilder::Rgb24(4, 2, [&](int x, int y) {
                            return colours[y == 0 ? x : 3 - x];
                        }).File());
    WriteText(dir_ / "four.txt", "; the picture's colours\n#000000\n#ffffff\n255,0,0\n0x0000ff\n");
    const std::vector<std::string> panel = {"--pixel", "index2", "--palette", dir_ / "four.txt",
                                            "--size",  "4x2",    "--turn",    "0"};
    const auto with = [&panel](std::vector<std::string> words) {
        words.insert(words.begin(), panel.begin(), panel.end());
        return words;
    };
    const std::string coe = dir_ / "four.coe";
    const TProgramRun run = RunProgram(with({"-o", coe, picture}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, coe + "\n" + dir_ / "four_palette.coe" + "\n");
    constexpr char kCoe[] = "memory_initialization_radix=16;\r\nmemory_initialization_vector=\r\n";
    EXPECT_EQ(ReadText(coe), std::string(kCoe) + "1b,e4;\r\n");
    EXPECT_EQ(ReadText(dir_ / "four_palette.coe"),
              std::string(kCoe) + "000000,ffffff,ff0000,0000ff;\r\n");
    // $readmemh gets its second memory too; a C header holds both in one file.
    ASSERT_EQ(RunProgram(with({"-o", dir_ / "four.mem", picture})).exitCode, 0);
    EXPECT_EQ(ReadText(dir_ / "four_palette.mem"), "000000\nffffff\nff0000\n0000ff\n");
    ASSERT_EQ(RunProgram(with({"-o", dir_ / "four.h", picture})).exitCode, 0);
    EXPECT_FALSE(fs::exists(dir_ / "four_palette.h"));
    EXPECT_NE(ReadText(dir_ / "four.h")
                  .find("static const uint32_t four_palette[4] = {\n"
                        "    0x000000, 0xffffff, 0xff0000, 0x0000ff\n};"),
              std::string::npos);
    // A second picture whose memory would be the first one's palette is refused as the same
    // output is.
    const std::string second = dir_ / "four_palette.bmp";
    fs::copy_file(picture, second);
    const TProgramRun both = RunProgram(with({picture, second}));
    EXPECT_EQ(both.exitCode, 1);
    EXPECT_EQ(both.err, "oled2coe: " + second + ": not converted: " + dir_ / "four_palette.coe" +
                            " is also the output of " + picture + "\n");
    // The palette memory written serves as the palette of the next picture.
    const std::string again = dir_ / "again.coe";
    ASSERT_EQ(RunProgram({"--pixel", "index2", "--palette", dir_ / "four_palette.coe", "--size",
                          "4x2", "--turn", "0", "-o", again, picture})
                  .exitCode,
              0);
    EXPECT_EQ(ReadText(again), ReadText(coe));
    // Read back without --palette, the palette beside the memory lights it, as the same
    // --palette does; where there is none, the default greys.
    const std::vector<std::string> bare = {"--show", "--pixel", "index2", "--size",
                                           "4x2",    "--turn",  "0",      coe};
    const TProgramRun besideShown = RunProgram(bare);
    EXPECT_EQ(besideShown.out, RunProgram(with({"--show", coe})).out);
    EXPECT_EQ(besideShown.out, " \u2580\u2584 \n");  // white over red, red over white
    fs::remove(dir_ / "four_palette.coe");
    EXPECT_EQ(RunProgram(bare).out, "\u2584\u2584\u2580\u2580\n");  // greys 0 1 2 3 / 3 2 1 0
    // Read back under the same palette, each pixel lights as its colour.
    const std::string png = dir_ / "lit.png";
    const TProgramRun shown =
        RunProgram(with({"--show", "--preview-png", png, "--zoom", "1", coe}));
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, png.c_str()));
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            const TColor colour = colours[y == 0 ? x : 3 - x];
            const std::uint8_t* at = &pixels[static_cast<std::size_t>(3 * (y * 4 + x))];
            EXPECT_EQ((std::array<unsigned, 3>{at[0], at[1], at[2]}),
                      (std::array<unsigned, 3>{colour & 0xFFu, colour >> 8 & 0xFFu,
                                               colour >> 16 & 0xFFu}))
                << x << "," << y;
        }
}

TEST_F(PanelsProgram, APalettesFaultIsToldWithItsLine) {
    const std::string picture = Picture("logo.bmp", 8, 8, Drawing(8, 8));
    WriteText(dir_ / "bad.txt", "#000000\n; fine so far\n128,128\n");
    WriteText(dir_ / "many.txt", "#000000\n#ffffff\n#ff0000\n");
    const struct {
        std::vector<std::string> words;
        std::string message;
    } cases[] = {
        {{"--pixel", "index2", "--palette", "bad.txt"},
         "bad.txt:3: '128,128' is not a colour: give #rrggbb, 0xrrggbb or R,G,B from 0 to 255"},
        {{"--pixel", "index1", "--palette", "many.txt"},
         "many.txt:3: colour 3 is one too many: the indices reach 2 colours"},
        {{"--pixel", "index4", "--palette", "logo.bmp"},
         "logo.bmp: not a palette: neither a GIF or PNG picture nor a text of colours"},
        {{"--pixel", "grey4", "--palette", "many.txt"},
         "--palette is for --pixel index1, index2, index4 or index8, not --pixel grey4"},
        {{"--pixel", "index4", "-o", "-"},
         "--pixel indexN writes its palette into a second file beside the memory; -o - has none "
         "(--format c holds both)"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words = c.words;
        if (words.back() != "-") words.insert(words.end(), {"-o", "out.coe"});
        words.push_back("logo.bmp");
        TRunOptions options;
        options.workingFolder = dir_.Path();
        const TProgramRun run = RunProgram(words, options);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, "oled2coe: " + c.message +
                               "\noled2coe: Try 'oled2coe --help' for more information.\n");
        EXPECT_FALSE(fs::exists(dir_ / "out.coe"));
        EXPECT_FALSE(fs::exists(dir_ / "out_palette.coe"));
    }
}

TEST_F(PanelsProgram, BadCombinationsExitWithTwoAndWriteNothing) {
    const std::string picture = Picture("logo.bmp", 128, 32, Drawing(128, 32));
    const struct {
        std::vector<std::string> words;
        std::string message;
    } cases[] = {
        {{"--pixel", "rgb565", "--layout", "pages"},
         "--pixel rgb565 lies in rows; it can't go with --layout pages"},
        {{"--preset", "ssd1306-128x32", "--size", "128x64"},
         "--size 128x64 conflicts with --preset ssd1306-128x32, a 128x32 panel"},
        {{"--preset", "uc1701", "--pixel", "grey4"},
         "--pixel grey4 lies in rows; --preset uc1701 packs pages"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words = c.words;
        words.insert(words.end(), {"-o", dir_ / "out.coe", picture});
        const TProgramRun run = RunProgram(words);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, "oled2coe: " + c.message +
                               "\noled2coe: Try 'oled2coe --help' for more information.\n");
        EXPECT_FALSE(fs::exists(dir_ / "out.coe"));
    }
}

}  // namespace
