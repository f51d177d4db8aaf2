// The XBM writer as ImageMagick reads it, and our reader of it.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "core/Packing.h"
#include "core/memory/MemoryFormat.h"
#include "tests/fixtures/TestSupport.h"

namespace {

// Runs the command through the shell and returns what it wrote to standard output. A pipe that
// can't be opened or a command that fails is recorded as a test failure, but the text read so far
// still comes back and the caller goes on.
std::string Output(const std::string& command) {
    std::string out;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "can't run " << command;
        return out;
    }
    char chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, got);
    // The pipe is read to its end before this call, which waits for the command. The result is a
    // wait status, so 0 means a normal exit with code 0.
    EXPECT_EQ(pclose(pipe), 0) << command;
    return out;
}

// A plain PBM (P1) as rows of 0 and 1, 1 for black.
std::vector<std::string> PbmRows(const std::string& pbm) {
    std::istringstream in(pbm);
    std::string magic;
    int width = 0, height = 0;
    in >> magic >> width >> height;
    EXPECT_EQ(magic, "P1");
    // Output without a header leaves the height at 0, so no rows come back and the caller's size
    // assertion ends the test.
    std::vector<std::string> rows(static_cast<std::size_t>(height));
    for (auto& row : rows)
        for (int x = 0; x < width; ++x) {
            // Reading a char skips white space, so the bits may be parted by spaces or run
            // together, and a line may wrap anywhere: the width alone decides where a row ends.
            char bit = 0;
            in >> bit;
            row += bit;
        }
    return rows;
}

TEST(Xbm, ImageMagickReadsTheDrawingAndSoDoWe) {
    // A 21 x 6 drawing, two frames: a row's last byte is part-filled, and the second frame
    // stacks under the first.
    const std::vector<std::string> drawing = {
        "#....................", "##..................#", "#.#.......#####.....#",
        "#..#................#", "####......#.#.#......", "...................##",
        "#####################", ".....................", "#.#.#.#.#.#.#.#.#.#.#",
        ".#.#.#.#.#.#.#.#.#.#.", "..........#..........", "#...................#",
    };
    // 21 pixels take three bytes with five bits used in the last, so a frame is 18 bytes and the
    // two frames 36.
    const TPacking packing{21, 6, 0, false, TLayout::Rows, TBitOrder::Lsb};
    std::vector<std::uint8_t> bytes;
    for (int frame = 0; frame < 2; ++frame) {
        TInkGrid grid(21, 6);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 21; ++x)
                grid.Set(x, y, drawing[static_cast<std::size_t>(frame * 6 + y)][x] == '#');
        const auto frameBytes = FrameBytesOf(grid, packing);
        bytes.insert(bytes.end(), frameBytes.begin(), frameBytes.end());
    }
    const TTempDir dir;
    const std::string text = MemoryText(TFormat::Xbm, bytes, {"logo", 21, 6, 2, "rows"});
    EXPECT_TRUE(
        text.starts_with("#define logo_width 21\n#define logo_height 12\n"
                         "static unsigned char logo_bits[] = {\n"))
        << text;
    WriteText(dir / "logo.xbm", text);
    // Without compression ImageMagick writes PBM as the plain text P1, the one form PbmRows reads,
    // instead of the binary P4.
    const std::vector<std::string> shown = PbmRows(
        Output(std::string(OLED_CONVERT) + " '" + dir / "logo.xbm" + "' -compress none pbm:-"));
    // An assertion, not an expectation: the loop below indexes shown by the drawing's rows.
    ASSERT_EQ(shown.size(), drawing.size());
    for (std::size_t y = 0; y < drawing.size(); ++y) {
        std::string expected = drawing[y];
        for (char& c : expected) c = c == '#' ? '1' : '0';
        EXPECT_EQ(shown[y], expected) << "row " << y;
    }
    // The way back must give the very bytes, the unused bits at each row's end included.
    EXPECT_EQ(MemoryBytes(TFormat::Xbm, text), bytes);
    EXPECT_EQ(FormatOfPath("a/LOGO.XBM"), TFormat::Xbm);
}

}  // namespace
