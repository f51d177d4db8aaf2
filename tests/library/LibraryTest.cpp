// The public API: what a program of someone else's sees.
#include "oledcoe/oledcoe.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    // Each format is paired with the word the program's --pixel option takes for it.
    for (const auto& [pixel, word] : {std::pair{oledcoe::PixelFormat::Rgb565, "rgb565"},
                                      std::pair{oledcoe::PixelFormat::Grey4, "grey4"}}) {
        SCOPED_TRACE(word);
        oledcoe::Panel panel{40, 16, 90, false, oledcoe::Layout::Rows, oledcoe::BitOrder::Msb};
        panel.pixel = pixel;
        const auto frames = oledcoe::ReadPictureValues(picture, panel);
        ASSERT_EQ(frames.size(), 1u);
        // The 40 x 16 panel is turned by 90 degrees, so the upright picture read for it is 16 wide
        // and 40 high.
        EXPECT_EQ(frames.front().width, 16);
        const auto bytes = oledcoe::PackValues(frames.front(), panel);
        // Unpacking must undo both the turn and the packing to give back the values as they were
        // read.
        EXPECT_EQ(oledcoe::UnpackValues(bytes, panel).values, frames.front().values);
        std::filesystem::create_directories(dir / "library");
        const std::string ours = dir / "library/values.mif";
        oledcoe::WriteMemoryFile(ours, bytes, panel);
        const std::string theirs = dir / "values.mif";
        ASSERT_EQ(RunProgram({"--pixel", word, "--size", "40x16", "--turn", "90", "--quiet", "-o",
                              theirs, picture})
                      .exitCode,
                  0);
        // Compared inside EXPECT_TRUE, so a mismatch doesn't print both files in full.
        EXPECT_TRUE(ReadText(ours) == ReadText(theirs));
        // The file just written must also read back as the packed bytes, given the same panel.
        EXPECT_EQ(oledcoe::ReadMemoryFile(ours, panel), bytes);
    }
    // The presets, as the program knows them.
    const auto presets = oledcoe::Presets();
    const auto sh1106 = std::find_if(presets.begin(), presets.end(),
                                     [](const oledcoe::Preset& p) { return p.name == "sh1106"; });
    // The search returns end() for an unknown name, so this must stop the test before the iterator
    // is used.
    ASSERT_NE(sh1106, presets.end());
    EXPECT_EQ(sh1106->panel.memoryWidth, 132);
    // The frame covers the controller's memory and not just the visible glass: 132 columns x 64
    // rows / 8 bits = 1056 bytes. Counting 128 columns would give 1024.
    EXPECT_EQ(sh1106->panel.FrameBytes(), 1056u);
    EXPECT_TRUE(sh1106->fixedSize);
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

}  // namespace
