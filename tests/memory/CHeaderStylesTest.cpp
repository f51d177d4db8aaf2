// Every C header style, type and storage as the code it is pasted into compiles it (gcc -Wall
// -Wextra -pedantic, as C and as C++ where the style is for both), holding the bytes; and the
// wider memories' words in each text format.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/memory/MemoryFormat.h"
#include "tests/fixtures/TestSupport.h"

namespace {

// Generates memory text from fixed or seeded random bytes and checks it in two ways. C headers are
// written to a temporary folder, compiled with a small program that prints the array, and the
// printout is compared with the bytes. The other formats are compared with exact text and read
// back through MemoryBytes. Output runs the compilers and the built programs, so gcc and g++ must
// be on the machine; the fixed seed keeps the bytes the same on each run.
std::vector<std::uint8_t> RandomBytes(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(count);
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
    return bytes;
}

std::string Output(const std::string& command) {
    std::string out;
    // The command goes through the shell, which is why callers quote their paths. Error output is
    // merged into the pipe so that compiler messages are captured too.
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "can't run " << command;
        return out;
    }
    char chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, got);
    // Closing waits for the command and returns its status. A failure is recorded with the
    // captured text, but the output is still returned and the test goes on.
    EXPECT_EQ(pclose(pipe), 0) << command << "\n" << out;
    return out;
}

TEST(CHeaderStyles, EachCompilesWithWarningsAsErrorsAndHoldsTheBytes) {
    const TTempDir dir;
    const std::vector<std::uint8_t> bytes = RandomBytes(200, 4);
    const struct {
        const char* what;
        TCHeaderOptions options;
        int wordBits;
        bool cxx;            // the style is for C++ too
        std::string access;  // how the program reads value i and the count of values
    } cases[] = {
        {"plain", {}, 8, true, "logo[i]|sizeof logo"},
        {"plain uint8_t", {TCStyle::Plain, "uint8_t", false, 16}, 8, true, "logo[i]|sizeof logo"},
        {"plain char, 5 a line",
         {TCStyle::Plain, "char", false, 5},
         8,
         true,
         "(unsigned char)logo[i]|sizeof logo"},
        {"plain PROGMEM",
         {TCStyle::Plain, "unsigned char", true, 16},
         8,
         true,
         "logo[i]|sizeof logo"},
        {"arduino", {TCStyle::Arduino, "", false, 12}, 8, true, "logo[i]|sizeof logo"},
        {"arduino char",
         {TCStyle::Arduino, "char", false, 16},
         8,
         true,
         "(unsigned char)logo[i]|sizeof logo"},
        {"16-bit words",
         {},
         16,
         true,
         "(logo[i / 2] >> (i % 2 ? 0 : 8)) & 0xFF|2 * sizeof logo / sizeof logo[0]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TMemoryShape shape{"logo", 40, 40, 1, "rows: a layout"};
        shape.c = c.options;
        shape.wordBits = c.wordBits;
        WriteText(dir / "logo.h", MemoryText(TFormat::C, bytes, shape));
        const std::string access(c.access);
        const std::string value = access.substr(0, access.find('|'));
        const std::string count = access.substr(access.find('|') + 1);
        WriteText(
            dir / "print.c",
            "#include <stdio.h>\n#include \"logo.h\"\n#include \"logo.h\"\n"
            "int main(void) {\n"
            "    size_t i;\n"
            "    printf(\"%d %d %d %zu\\n\", logo_WIDTH, logo_HEIGHT, logo_FRAMES, (size_t)(" +
                count +
                "));\n"
                "    for (i = 0; i < (size_t)(" +
                count + "); ++i) printf(\"%02x\\n\", (unsigned)(" + value +
                "));\n"
                "    return 0;\n}\n");
        std::string expected = "40 40 1 200\n";
        for (const std::uint8_t byte : bytes) {
            char line[8];
            std::snprintf(line, sizeof line, "%02x\n", byte);
            expected += line;
        }
        const std::string flags = "-Wall -Wextra -pedantic -Werror -I'" + dir.Path().string() + "'";
        Output("gcc -std=c99 " + flags + " -o '" + dir / "print" + "' -x c '" + dir / "print.c" +
               "'");
        EXPECT_EQ(Output("'" + dir / "print" + "'"), expected);
        if (c.cxx) {
            Output("g++ -std=c++17 " + flags + " -o '" + dir / "print++" + "' -x c++ '" +
                   dir / "print.c" + "'");
            EXPECT_EQ(Output("'" + dir / "print++" + "'"), expected);
        }
        // The header reads back, a char array's character literals too.
        if (c.wordBits == 8) {
            EXPECT_EQ(MemoryBytes(TFormat::C, ReadText(dir / "logo.h")), bytes);
        }
    }
}

// An indexed memory's palette beside its array, in each style, as C and C++ read it.
TEST(CHeaderStyles, AnIndexedMemoryHoldsItsPalette) {
    const TTempDir dir;
    const std::vector<std::uint8_t> bytes = {0x1B, 0xE4};
    for (const TCStyle style : {TCStyle::Plain, TCStyle::Arduino}) {
        SCOPED_TRACE(static_cast<int>(style));
        TMemoryShape shape{"logo", 4, 2, 1, "rows: index2"};
        shape.pixel = TPixelFormat::Index2;
        shape.palette = {0x000000, 0xFFFFFF, 0xFF0000, 0x0000FF};
        shape.c.style = style;
        WriteText(dir / "logo.h", MemoryText(TFormat::C, bytes, shape));
        WriteText(dir / "print.c",
                  "#include <stdio.h>\n#include \"logo.h\"\nint main(void) {\n"
                  "    size_t i;\n"
                  "    for (i = 0; i < sizeof logo; ++i) {\n"
                  "        unsigned n;\n"
                  "        for (n = 0; n < 4; ++n) printf(\"%06lx \", (unsigned long)logo_palette"
                  "[(logo[i] >> (6 - 2 * n)) & 3]);\n"
                  "    }\n    return 0;\n}\n");
        const std::string flags = "-Wall -Wextra -pedantic -Werror -I'" + dir.Path().string() + "'";
        const std::string expected = "000000 ffffff ff0000 0000ff 0000ff ff0000 ffffff 000000 ";
        Output("gcc -std=c99 " + flags + " -o '" + dir / "print" + "' -x c '" + dir / "print.c" +
               "'");
        EXPECT_EQ(Output("'" + dir / "print" + "'"), expected);
        Output("g++ -std=c++17 " + flags + " -o '" + dir / "print++" + "' -x c++ '" +
               dir / "print.c" + "'");
        EXPECT_EQ(Output("'" + dir / "print++" + "'"), expected);
        EXPECT_EQ(MemoryBytes(TFormat::C, ReadText(dir / "logo.h")), bytes);
    }
}

TEST(CHeaderStyles, WiderWordsInEachTextFormat) {
    // Six bytes divide evenly into three 16-bit words and into two 24-bit ones, so one array
    // serves both widths.
    const std::vector<std::uint8_t> bytes = {0xCB, 0x26, 0x00, 0x1F, 0xF8, 0x00};
    TMemoryShape shape{"logo", 3, 1, 1, "rows: rgb565"};
    shape.wordBits = 16;
    EXPECT_EQ(MemoryText(TFormat::Coe, bytes, shape),
              "memory_initialization_radix=16;\r\nmemory_initialization_vector=\r\n"
              "cb26,001f,f800;\r\n");
    EXPECT_EQ(MemoryText(TFormat::Mem, bytes, shape), "cb26\n001f\nf800\n");
    // Depth and addresses count words, not bytes: six bytes at 16 bits give a depth of 3 and
    // addresses 0 to 2.
    EXPECT_EQ(MemoryText(TFormat::Mif, bytes, shape),
              "-- logo: 3x1, 1 frame; rows: rgb565\nWIDTH=16;\nDEPTH=3;\n\nADDRESS_RADIX=HEX;\n"
              "DATA_RADIX=HEX;\n\nCONTENT BEGIN\n\t0000 : CB26;\n\t0001 : 001F;\n"
              "\t0002 : F800;\nEND;\n");
    // The binary format has no words to write, so the bytes come out unchanged and in the same
    // order.
    EXPECT_EQ(MemoryText(TFormat::Bin, bytes, shape), std::string(bytes.begin(), bytes.end()));
    // Each reads back as the bytes, high byte first.
    for (const TFormat format :
         {TFormat::Coe, TFormat::Mif, TFormat::Mem, TFormat::Hex, TFormat::Bin, TFormat::C})
        EXPECT_EQ(MemoryBytes(format, MemoryText(format, bytes, shape), 16), bytes)
            << static_cast<int>(format);
    // The same bytes now group in threes, so CB 26 00 becomes cb2600 and 1F F8 00 becomes 1ff800.
    shape.wordBits = 24;
    EXPECT_EQ(MemoryText(TFormat::Mem, bytes, shape), "cb2600\n1ff800\n");
    for (const TFormat format : {TFormat::Coe, TFormat::Mif, TFormat::Mem, TFormat::C})
        EXPECT_EQ(MemoryBytes(format, MemoryText(format, bytes, shape), 24), bytes)
            << static_cast<int>(format);
}

}  // namespace
