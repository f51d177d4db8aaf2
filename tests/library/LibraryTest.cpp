// The public API: what a program of someone else's sees.
#include "oledcoe/oledcoe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <set>
#include <span>
#include <utility>

#include "tests/cli/ProgramRunner.h"
#include "tests/fixtures/BitmapBuilder.h"
#include "tests/fixtures/TestSupport.h"

namespace {

// A 150 x 40 picture: a diagonal, a box and grey, so turns, mirrors, crops and the grey warning
// all show.
std::vector<std::uint8_t> Drawing() {
    return TBitmapBuilder::Rgb24(150, 40,
                                 [](int x, int y) -> TColor {
                                     // The diagonal runs from (0, 0) to (117, 39), and the box
                                     // covers x 101 to 109 and y 6 to 19. Neither is symmetric, so
                                     // a wrong turn or mirror changes the bytes.
                                     if (x == y * 3 || (x > 100 && x < 110 && y > 5 && y < 20))
                                         return clBlack;
                                     return x > 130 ? 0x00808080 : clWhite;
                                 })
        .File();
}

TEST(Library, WritesTheBytesOled2CoeWritesForTheSameSettings) {
    TTempDir dir;
    const std::string picture = dir / "drawing.bmp";
    WriteBytes(picture, Drawing());
    // Each row states the same settings twice, as library structures and as command-line options.
    // A change to one side needs the same change to the other, or the files differ.
    const struct {
        const char* name;
        oledcoe::Panel panel;
        oledcoe::InkOptions ink;
        std::vector<std::string> options;
        const char* output;
    } rows[] = {
        {"the window's bytes", {}, {}, {}, "a.coe"},
        {"128x64 from the top, mirrored, as $readmemh",
         {128, 64, 0, true},
         {},
         {"--size", "128x64", "--turn", "0", "--mirror"},
         "b.mem"},
        {"rows, msb, a threshold, a C header",
         {96, 16, 180, false, oledcoe::Layout::Rows, oledcoe::BitOrder::Msb},
         {128},
         {"--size", "96x16", "--layout", "rows", "--threshold", "128"},
         "c.h"},
        {"a quarter turn: a 128 x 40 picture on a 40 x 128 panel",
         {40, 128, 90},
         {},
         {"--size", "40x128", "--turn", "90"},
         "e.coe"},
        {"a controller's 132 columns behind a 128-column glass",
         {128, 64, 0, false, oledcoe::Layout::Pages, oledcoe::BitOrder::Lsb, 132, 2},
         {},
         {"--preset", "sh1106"},
         "f.bin"},
        {"fit with Floyd-Steinberg, MIF",
         {},
         {128, false, oledcoe::Dither::FloydSteinberg, false, 0, 0, true},
         {"--dither", "floyd-steinberg", "--threshold", "128", "--fit"},
         "d.mif"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A bitmap is a single picture, so exactly one frame is expected. The assertion stops here
        // because front() on an empty list is undefined.
        const auto frames = oledcoe::ReadPicture(picture, row.panel, row.ink);
        ASSERT_EQ(frames.size(), 1u);
        std::filesystem::create_directories(dir / "library");
        // Both outputs have the same file name in different folders, so the extension and anything
        // else taken from the name are alike for the two.
        const std::string ours = dir / (std::string("library/") + row.output);
        oledcoe::WriteMemoryFile(ours, oledcoe::Pack(frames.front(), row.panel), row.panel);

        const std::string theirs = dir / row.output;
        std::vector<std::string> arguments = row.options;
        // The row's own options come first, then the output, with the picture as the last
        // argument.
        arguments.insert(arguments.end(), {"--quiet", "-o", theirs, picture});
        ASSERT_EQ(RunProgram(arguments).exitCode, 0);
        EXPECT_EQ(ReadText(ours), ReadText(theirs));
    }
}

TEST(Library, GreyAndColourPanelsWriteWhatTheProgramWrites) {
    TTempDir dir;
    const std::string picture = dir / "drawing.bmp";
    WriteBytes(picture, Drawing());
    for (const auto& [pixel, word] : {std::pair{oledcoe::PixelFormat::Rgb565, "rgb565"},
                                      std::pair{oledcoe::PixelFormat::Grey4, "grey4"}}) {
        SCOPED_TRACE(word);
        oledcoe::Panel panel{40, 16, 90, false, oledcoe::Layout::Rows, oledcoe::BitOrder::Msb};
        panel.pixel = pixel;
        const auto frames = oledcoe::ReadPictureValues(picture, panel);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames.front().width, 16);
        const auto bytes = oledcoe::PackValues(frames.front(), panel);
        EXPECT_EQ(oledcoe::UnpackValues(bytes, panel).values, frames.front().values);
        std::filesystem::create_directories(dir / "library");
        const std::string ours = dir / "library/values.mif";
        oledcoe::WriteMemoryFile(ours, bytes, panel);
        const std::string theirs = dir / "values.mif";
        ASSERT_EQ(RunProgram({"--pixel", word, "--size", "40x16", "--turn", "90", "--quiet", "-o",
                              theirs, picture})
                      .exitCode,
                  0);
        EXPECT_TRUE(ReadText(ours) == ReadText(theirs));
        EXPECT_EQ(oledcoe::ReadMemoryFile(ours, panel), bytes);
    }
    // The presets, as the program knows them.
    const auto presets = oledcoe::Presets();
    const auto sh1106 = std::find_if(presets.begin(), presets.end(),
                                     [](const oledcoe::Preset& p) { return p.name == "sh1106"; });
    ASSERT_NE(sh1106, presets.end());
    EXPECT_EQ(sh1106->panel.memoryWidth, 132);
    EXPECT_EQ(sh1106->panel.FrameBytes(), 1056u);
    EXPECT_TRUE(sh1106->fixedSize);
    EXPECT_EQ(sh1106->format, std::nullopt);
    // Formats and header styles as values.
    const auto gfx = std::find_if(presets.begin(), presets.end(), [](const oledcoe::Preset& p) {
        return p.name == "adafruit-gfx";
    });
    ASSERT_NE(gfx, presets.end());
    EXPECT_EQ(gfx->format, oledcoe::Format::C);
    EXPECT_EQ(gfx->cStyle, oledcoe::CStyle::Arduino);
}

TEST(Library, PackAndUnpackAreInversesForEveryOrientation) {
    for (int turn : {0, 90, 180, 270})
        for (bool mirror : {false, true})
            for (auto layout : {oledcoe::Layout::Pages, oledcoe::Layout::Rows})
                for (auto order : {oledcoe::BitOrder::Lsb, oledcoe::BitOrder::Msb}) {
                    const oledcoe::Panel panel{16, 8, turn, mirror, layout, order};
                    // A quarter turn swaps the sides, so the grid for the 16 x 8 panel is 8 wide
                    // and 16 high at 90 and 270 degrees.
                    const bool quarter = turn % 180 != 0;
                    oledcoe::InkGrid grid{quarter ? 8 : 16, quarter ? 16 : 8,
                                          std::vector<std::uint8_t>(16 * 8)};
                    // Three divides neither 8 nor 16, so the marks shift from row to row: on a
                    // 16-wide grid the second row starts at index 16 and its first mark is 18,
                    // column 2. Swapped rows or columns therefore show.
                    for (int i = 0; i < 16 * 8; i += 3) grid.ink[static_cast<std::size_t>(i)] = 1;
                    const auto bytes = oledcoe::Pack(grid, panel);
                    // One bit a cell makes 128 / 8 = 16 bytes for either orientation.
                    EXPECT_EQ(bytes.size(), panel.FrameBytes());
                    EXPECT_EQ(oledcoe::Unpack(bytes, panel).ink, grid.ink)
                        << turn << mirror << static_cast<int>(layout) << static_cast<int>(order);
                }
}

TEST(Library, WarnsAndFailsWithIdsAndReasons) {
    TTempDir dir;
    const std::string picture = dir / "drawing.bmp";
    WriteBytes(picture, Drawing());
    std::vector<oledcoe::WarningKind> warnings;
    // The drawing's grey lies only in columns 131 to 149, so a crop that leaves those out warns of
    // the crop and not of grey.
    oledcoe::ReadPicture(picture, {}, {}, false,
                         [&](const oledcoe::Warning& w) { warnings.push_back(w.kind); });
    EXPECT_EQ(warnings, (std::vector{oledcoe::WarningKind::Cropped}));

    // The name says bitmap but the content doesn't start with the letters BM, so the failure has
    // to come from reading the bytes.
    WriteText(dir / "text.bmp", "A text file, not a picture, though its name ends in .bmp.\n");
    try {
        oledcoe::ReadPicture(dir / "text.bmp", {});
        ADD_FAILURE() << "a text file read as a bitmap";
    } catch (const oledcoe::Error& error) {
        // what() carries the general message, while Reason() gives the detail of which check
        // failed.
        EXPECT_STREQ(error.what(), "the bitmap image is not valid");
        EXPECT_EQ(error.Reason(), "not a bitmap signature");
    }
    // The radix line is valid, but zz has no meaning as a hexadecimal number.
    WriteText(dir / "bad.coe",
              "memory_initialization_radix=16;\nmemory_initialization_vector=zz;\n");
    EXPECT_THROW(oledcoe::ReadMemoryFile(dir / "bad.coe"), oledcoe::Error);
    // The grid is consistent in itself, 8 x 8 with 64 cells, but doesn't match the default panel's
    // size.
    EXPECT_THROW(oledcoe::Pack({8, 8, std::vector<std::uint8_t>(64)}, {}), oledcoe::Error);
    EXPECT_THROW(oledcoe::ReadMemoryFile(dir / "frame.txt"), oledcoe::Error);
}

// A value cast into an enum from outside it, or a threshold beyond 0 ... 255, is refused at every
// entry that takes it, before anything reads it, and the file a write would replace keeps its
// contents (the sanitizer build runs this too).
TEST(Library, ValuesOutsideTheirRangesAreRefusedAtEveryEntry) {
    TTempDir dir;
    const std::string picture = dir / "drawing.bmp";
    WriteBytes(picture, Drawing());
    const std::string kept = dir / "kept.coe";
    WriteText(kept, "kept\n");
    const std::vector<std::uint8_t> frame(512);
    const auto panelWith = [](auto change) {
        oledcoe::Panel panel;
        change(panel);
        return panel;
    };
    const oledcoe::Panel badPanels[] = {
        panelWith([](oledcoe::Panel& p) { p.layout = static_cast<oledcoe::Layout>(7); }),
        panelWith([](oledcoe::Panel& p) { p.bitOrder = static_cast<oledcoe::BitOrder>(-1); }),
        panelWith([](oledcoe::Panel& p) { p.pixel = static_cast<oledcoe::PixelFormat>(99); }),
    };
    oledcoe::InkOptions badDither;
    badDither.dither = static_cast<oledcoe::Dither>(4);
    oledcoe::InkOptions lowest, highest;
    lowest.threshold = INT_MIN;
    highest.threshold = 256;
    const oledcoe::InkOptions badInks[] = {badDither, lowest, highest};
    const auto badFormat = static_cast<oledcoe::Format>(42);

    std::vector<std::pair<std::string, std::function<void()>>> calls;
    for (const oledcoe::Panel& panel : badPanels) {
        calls.emplace_back("FrameBytes", [=] { (void)panel.FrameBytes(); });
        calls.emplace_back("ReadPicture", [=] { oledcoe::ReadPicture(picture, panel); });
        calls.emplace_back("Pack", [=] { oledcoe::Pack({128, 32, {}}, panel); });
        calls.emplace_back("Unpack", [=] { oledcoe::Unpack(frame, panel); });
        calls.emplace_back("MemoryText",
                           [=] { oledcoe::MemoryText(oledcoe::Format::Coe, frame, panel); });
        calls.emplace_back("WriteMemoryFile", [=] {
            oledcoe::WriteMemoryFile(kept, frame, panel, 1, oledcoe::Format::Coe);
        });
        calls.emplace_back("ReadPictureValues",
                           [=] { oledcoe::ReadPictureValues(picture, panel); });
        calls.emplace_back("PackValues", [=] { oledcoe::PackValues({128, 32, {}}, panel); });
        calls.emplace_back("UnpackValues", [=] { oledcoe::UnpackValues(frame, panel); });
        calls.emplace_back("ReadMemoryFile(panel)",
                           [=] { oledcoe::ReadMemoryFile(kept, panel, std::nullopt); });
        calls.emplace_back("Convert", [=] {
            oledcoe::Options options;
            options.panel = panel;
            oledcoe::Convert(oledcoe::Source::File(picture), options);
        });
    }
    for (const oledcoe::InkOptions& ink : badInks) {
        calls.emplace_back("ReadPicture", [=] { oledcoe::ReadPicture(picture, {}, ink); });
        calls.emplace_back("ReadPictureValues",
                           [=] { oledcoe::ReadPictureValues(picture, {}, ink); });
        calls.emplace_back("Convert", [=] {
            oledcoe::Options options;
            options.ink = ink;
            oledcoe::Convert(oledcoe::Source::File(picture), options);
        });
    }
    calls.emplace_back("MemoryText", [=] { oledcoe::MemoryText(badFormat, frame, {}); });
    calls.emplace_back("WriteMemoryFile",
                       [=] { oledcoe::WriteMemoryFile(kept, frame, {}, 1, badFormat); });
    calls.emplace_back("ReadMemoryFile", [=] { oledcoe::ReadMemoryFile(kept, badFormat); });
    calls.emplace_back("ReadMemoryFile(panel)",
                       [=] { oledcoe::ReadMemoryFile(kept, {}, badFormat); });
    calls.emplace_back("Convert(format)", [=] {
        oledcoe::Options options;
        options.format = badFormat;
        oledcoe::Convert(oledcoe::Source::File(picture), options);
    });
    for (const int frames : {0, -1, INT_MIN}) {
        calls.emplace_back("Convert(max frames)", [=] {
            oledcoe::Options options;
            options.maxFrames = frames;
            oledcoe::Convert(oledcoe::Source::File(picture), options);
        });
    }
    calls.emplace_back("Convert(C style)", [=] {
        oledcoe::Options options;
        options.format = oledcoe::Format::C;
        options.cStyle = static_cast<oledcoe::CStyle>(3);
        oledcoe::Convert(oledcoe::Source::File(picture), options);
    });
    calls.emplace_back("Convert(align)", [=] {
        oledcoe::Options options;
        options.text = oledcoe::Text{};
        options.text->text = "hi";
        options.text->align = static_cast<oledcoe::Align>(-5);
        oledcoe::Convert(oledcoe::Source{}, options);
    });
    for (const auto& [entry, call] : calls) {
        try {
            call();
            ADD_FAILURE() << entry << " took a value outside its range";
        } catch (const oledcoe::Error& error) {
            EXPECT_EQ(error.Code(), oledcoe::ErrorCode::Usage) << entry << ": " << error.what();
            EXPECT_NE(std::string(error.what()).find(" is none of its values"), std::string::npos)
                << entry << ": " << error.what();
        }
    }
    EXPECT_EQ(ReadText(kept), "kept\n");
}

// oled2coe's own words over a picture's bytes: what the program writes beside the picture, its
// name, its warnings and its preview, with no file touched.
TEST(Library, ConvertArgumentsGivesWhatTheProgramWrites) {
    const std::vector<std::uint8_t> drawing = Drawing();
    const auto bytes = std::as_bytes(std::span(drawing));
    const struct {
        std::vector<std::string> words;
        const char* fileName;
    } rows[] = {
        {{}, "drawing.coe"},
        {{"--format", "c", "--bytes-per-line", "3", "--name", "logo"}, "drawing.h"},
        {{"--size", "96x16", "--layout", "rows", "--threshold", "128", "--format", "mif"},
         "drawing.mif"},
        {{"--pixel", "rgb565", "--size", "40x16", "--turn", "90", "--format", "mem"},
         "drawing.mem"},
        {{"--fit", "--dither", "floyd-steinberg", "--preview-png", "p.png"}, "drawing.coe"},
        {{"--text", "Hi", "--threshold", "100", "--format", "hex"}, "drawing.hex"},
    };
    for (const auto& row : rows) {
        std::string shown;
        for (const std::string& word : row.words) shown += " " + word;
        SCOPED_TRACE(shown);
        const std::vector<std::string_view> words(row.words.begin(), row.words.end());
        const oledcoe::Result result =
            oledcoe::ConvertArguments(words, oledcoe::Source::Bytes(bytes, "drawing.bmp"));
        EXPECT_EQ(result.fileName, row.fileName);

        TTempDir dir;
        const std::string picture = dir / "drawing.bmp";
        WriteBytes(picture, drawing);
        std::vector<std::string> arguments = row.words;
        arguments.push_back(picture);
        TRunOptions run;
        run.workingFolder = dir.Path().string();
        const TProgramRun program = RunProgram(arguments, run);
        ASSERT_EQ(program.exitCode, 0) << program.err;
        EXPECT_EQ(result.file, ReadText(dir / row.fileName));
        std::string said;
        for (const oledcoe::Warning& warning : result.warnings)
            said += "oled2coe: " + picture + ": " + warning.text + "\n";
        EXPECT_EQ(said, program.err);
        if (!result.previewPngName.empty()) {
            EXPECT_EQ(result.previewPng, ReadBytes(dir / result.previewPngName));
        }
    }
    // The text alone needs no picture at all.
    const std::vector<std::string_view> alone = {"--text", "OLED", "-o", "t.mem"};
    const oledcoe::Result text = oledcoe::ConvertArguments(alone, {});
    EXPECT_EQ(text.fileName, "t.mem");
    EXPECT_EQ(text.memory.size(), 512u);
}

// One options value converts as the words that say the same.
TEST(Library, ConvertTakesOneOptionsValue) {
    const std::vector<std::uint8_t> drawing = Drawing();
    const auto bytes = std::as_bytes(std::span(drawing));
    oledcoe::Options options;
    options.panel = {64, 16, 0, true, oledcoe::Layout::Rows, oledcoe::BitOrder::Lsb};
    options.ink.threshold = 90;
    options.ink.offsetX = 20;
    options.format = oledcoe::Format::C;
    options.cStyle = oledcoe::CStyle::Arduino;
    options.text = oledcoe::Text{"a\\b\nc", {}, 9, oledcoe::Align::Right, {}, 1, 2};
    const oledcoe::Result result =
        oledcoe::Convert(oledcoe::Source::Bytes(bytes, "drawing.bmp"), options);
    const std::vector<std::string_view> words = {
        "--size",    "64x16",    "--turn",      "0",          "--mirror",
        "--layout",  "rows",     "--bit-order", "lsb",        "--threshold",
        "90",        "--offset", "20,0",        "--format",   "c",
        "--c-style", "arduino",  "--text",      "a\\\\b\\nc", "--font-size",
        "9",         "--align",  "right",       "--text-at",  "1,2"};
    const oledcoe::Result same =
        oledcoe::ConvertArguments(words, oledcoe::Source::Bytes(bytes, "drawing.bmp"));
    EXPECT_EQ(result.file, same.file);
    EXPECT_EQ(result.fileName, "drawing.h");
}

// Every failure names its kind, and the library's own refusals have ids of their own.
TEST(Library, ErrorsCarryTheirCodeAndTheirOwnId) {
    const auto failure = [](const auto& call) -> std::pair<oledcoe::ErrorCode, int> {
        try {
            call();
        } catch (const oledcoe::Error& error) {
            return {error.Code(), error.Id()};
        }
        return {oledcoe::ErrorCode::Other, -1};
    };
    TTempDir dir;
    WriteText(dir / "text.bmp", "A text file, not a picture, though its name ends in .bmp.\n");
    const std::vector<std::string_view> bad = {"--dither", "sideways"};
    const std::pair<oledcoe::ErrorCode, int> seen[] = {
        failure([&] { oledcoe::ConvertArguments(bad, oledcoe::Source::File(dir / "a.bmp")); }),
        failure([] {
            oledcoe::Pack({8, 8, std::vector<std::uint8_t>(64)}, {});
        }),
        failure([] {
            oledcoe::Pack({128, 32, std::vector<std::uint8_t>(3)}, {});
        }),
        failure([] { oledcoe::Unpack(std::vector<std::uint8_t>(3), {}); }),
        failure([&] { oledcoe::ReadMemoryFile(dir / "frame.txt"); }),
        failure([&] { oledcoe::ReadPicture(dir / "text.bmp", {}); }),
        failure([&] { oledcoe::ReadPicture(dir / "none.png", {}); }),
    };
    const oledcoe::ErrorCode codes[] = {
        oledcoe::ErrorCode::Usage,    oledcoe::ErrorCode::BadGrid,
        oledcoe::ErrorCode::BadGrid,  oledcoe::ErrorCode::ShortFrame,
        oledcoe::ErrorCode::NoFormat, oledcoe::ErrorCode::BadPicture,
        oledcoe::ErrorCode::FileOpen,
    };
    std::set<int> ids;
    for (std::size_t i = 0; i < std::size(codes); ++i) {
        EXPECT_EQ(seen[i].first, codes[i]) << i << ": " << oledcoe::ErrorName(seen[i].first);
        if (i > 0) ids.insert(seen[i].second);
    }
    EXPECT_EQ(ids.size(), std::size(codes) - 1);  // no two failures share an id
    std::set<std::string> names;
    for (int code = 1; code <= static_cast<int>(oledcoe::ErrorCode::Other); ++code)
        names.insert(oledcoe::ErrorName(static_cast<oledcoe::ErrorCode>(code)));
    EXPECT_EQ(names.size(), static_cast<std::size_t>(oledcoe::ErrorCode::Other));
}

}  // namespace
