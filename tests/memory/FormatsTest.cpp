// Every memory format written and read back, by our reader and by the independent ones a user's
// flow has: srec_cat for MIF, Intel HEX and Verilog memory, Icarus Verilog's $readmemh, the C
// compiler for the header.
#include "core/memory/MemoryFormat.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/Exception.h"
#include "core/memory/CoeWriter.h"
#include "tests/fixtures/Mangle.h"
#include "tests/fixtures/TestSupport.h"

namespace {

// The round trip test runs over this list, so a new format is covered there only once it is added
// here.
constexpr TFormat kAllFormats[] = {TFormat::Coe, TFormat::Mif, TFormat::Mem,
                                   TFormat::Hex, TFormat::Bin, TFormat::C};

// Keeps the low eight bits of each number. The standard fixes the output of mt19937, so a seed
// gives the same bytes on every platform.
std::vector<std::uint8_t> RandomBytes(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(count);
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
    return bytes;
}

// A frame of 128 x 32 pixels takes 512 bytes at eight pixels a byte. The division drops a partial
// frame and the count is at least 1: 80 bytes give 1 frame, 70000 give 136. The bytes need not
// fill the frames exactly.
TMemoryShape ShapeFor(std::size_t bytes) {
    return {"logo", 128, 32, bytes / 512 ? bytes / 512 : 1, "pages: a test layout"};
}

std::string Name(TFormat format) { return std::string(ExtensionOf(format)); }

// Runs a shell command; its standard output, or a failure naming the command.
std::string Output(const std::string& command) {
    // Takes standard output only. The bytes are appended by count, so zero bytes in binary output
    // survive. A command that ends with a non-zero status fails the test at pclose, but what it
    // printed is still returned.
    std::string out;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "can't run " << command;
        return out;
    }
    char chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, got);
    EXPECT_EQ(pclose(pipe), 0) << command;
    return out;
}

// Two lower case digits a line, the form in which both the Verilog bench and the C program below
// print a byte.
std::string HexLines(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    char line[8];
    for (const std::uint8_t byte : bytes) {
        std::snprintf(line, sizeof line, "%02x\n", byte);
        text += line;
    }
    return text;
}

// The depths are a single byte, less than a frame, exactly one frame, and 70000, which is past
// 65536 and so needs more than 16 bits of address. The depth is also the seed, so each depth has
// its own bytes.
TEST(MemoryFormats, EveryFormatReadsBackWhatItWrote) {
    for (const std::size_t depth :
         {std::size_t{1}, std::size_t{80}, std::size_t{512}, std::size_t{70000}}) {
        const std::vector<std::uint8_t> bytes = RandomBytes(depth, static_cast<unsigned>(depth));
        for (const TFormat format : kAllFormats) {
            try {
                EXPECT_EQ(MemoryBytes(format, MemoryText(format, bytes, ShapeFor(depth))), bytes)
                    << Name(format) << " " << depth;
            } catch (const ECoeFormatError& error) {
                ADD_FAILURE() << Name(format) << " " << depth << ": line " << error.Line() << ": "
                              << error.what();
            }
        }
    }
}

TEST(MemoryFormats, TheTextsByteForByte) {
    const std::vector<std::uint8_t> bytes = {0x00, 0x0f, 0xa5};
    const TMemoryShape shape{"logo", 3, 8, 1, "pages: a layout"};
    EXPECT_EQ(MemoryText(TFormat::Coe, bytes, shape),
              "memory_initialization_radix=16;\r\nmemory_initialization_vector=\r\n00,0f,a5;\r\n");
    EXPECT_EQ(MemoryText(TFormat::Mif, bytes, shape),
              "-- logo: 3x8, 1 frame; pages: a layout\nWIDTH=8;\nDEPTH=3;\n\n"
              "ADDRESS_RADIX=HEX;\nDATA_RADIX=HEX;\n\nCONTENT BEGIN\n"
              "\t0000 : 00;\n\t0001 : 0F;\n\t0002 : A5;\nEND;\n");
    EXPECT_EQ(MemoryText(TFormat::Mem, bytes, shape), "00\n0f\na5\n");
    EXPECT_EQ(MemoryText(TFormat::Hex, bytes, shape), ":03000000000fa549\n:00000001ff\n");
    EXPECT_EQ(MemoryText(TFormat::Bin, bytes, shape), std::string("\x00\x0f\xa5", 3));
    EXPECT_EQ(MemoryText(TFormat::C, bytes, shape),
              "/* logo: 3 x 8 pixels, 1 frame of 3 bytes.\n   pages: a layout */\n#pragma once\n\n"
              "#define logo_WIDTH 3\n#define logo_HEIGHT 8\n#define logo_FRAMES 1\n\n"
              "static const unsigned char logo[3] = {\n    0x00, 0x0f, 0xa5\n};\n");
    // Three values a line: the last line short, no comma after the last value.
    TMemoryShape threeALine{"logo", 7, 8, 1, "pages: a layout"};
    threeALine.c.valuesALine = 3;
    const std::vector<std::uint8_t> seven = {0x00, 0x0f, 0xa5, 0x10, 0x20, 0x30, 0xff};
    EXPECT_EQ(
        MemoryText(TFormat::C, seven, threeALine),
        "/* logo: 7 x 8 pixels, 1 frame of 7 bytes.\n   pages: a layout */\n#pragma once\n\n"
        "#define logo_WIDTH 7\n#define logo_HEIGHT 8\n#define logo_FRAMES 1\n\n"
        "static const unsigned char logo[7] = {\n    0x00, 0x0f, 0xa5,\n    0x10, 0x20, 0x30,\n"
        "    0xff\n};\n");
    // The window's 512 bytes give the window's text.
    TBandBytes frame{};
    const std::vector<std::uint8_t> pattern = RandomBytes(512, 7);
    std::copy(pattern.begin(), pattern.end(), frame.begin());
    EXPECT_EQ(MemoryText(TFormat::Coe, pattern, ShapeFor(512)), TCoeWriter::Text(frame));
}

// Beyond 64 KiB, so the Intel HEX needs its address records.
TEST(MemoryFormats, SrecCatReadsMifIntelHexAndVerilogMemory) {
    const TTempDir dir;
    // 140000 bytes pass 65536 twice, so the upper half of the address has to go from 0 to 1 and
    // then to 2.
    for (const std::size_t depth : {std::size_t{512}, std::size_t{140000}}) {
        const std::vector<std::uint8_t> bytes = RandomBytes(depth, 3);
        const struct {
            TFormat format;
            const char* option;
        } cases[] = {{TFormat::Mif, "-mif"}, {TFormat::Hex, "-intel"}, {TFormat::Mem, "-vmem"}};
        for (const auto& c : cases) {
            const std::string file = dir / ("m" + Name(c.format));
            WriteText(file, MemoryText(c.format, bytes, ShapeFor(depth)));
            // The operator / binds tighter than +, so paths are complete before they are joined
            // into a command. They stand in single quotes to reach the shell as one word.
            const std::string read =
                Output("srec_cat '" + file + "' " + c.option + " -o - -binary");
            EXPECT_EQ(std::vector<std::uint8_t>(read.begin(), read.end()), bytes)
                << Name(c.format) << " " << depth;
        }
    }
}

TEST(MemoryFormats, IcarusVerilogLoadsTheMemoryWithReadmemh) {
    const TTempDir dir;
    const std::vector<std::uint8_t> bytes = RandomBytes(1024, 5);
    WriteText(dir / "frame.mem", MemoryText(TFormat::Mem, bytes, ShapeFor(1024)));
    // The memory has exactly as many entries as bytes are written. An entry that $readmemh did not
    // fill would print as xx and so differ from the expected lines.
    WriteText(dir / "bench.v",
              "module bench;\n"
              "  reg [7:0] memory [0:1023];\n"
              "  integer i;\n"
              "  initial begin\n"
              "    $readmemh(\"" +
                  dir / "frame.mem" +
                  "\", memory);\n"
                  "    for (i = 0; i < 1024; i = i + 1) $display(\"%h\", memory[i]);\n"
                  "  end\n"
                  "endmodule\n");
    // The output is of no interest here, but the call still fails the test if the compiler does.
    Output("iverilog -o '" + dir / "bench" + "' '" + dir / "bench.v" + "'");
    EXPECT_EQ(Output("vvp -n '" + dir / "bench" + "'"), HexLines(bytes));
}

TEST(MemoryFormats, TheCHeaderCompilesAndHoldsTheBytes) {
    const TTempDir dir;
    const std::vector<std::uint8_t> bytes = RandomBytes(1024, 9);
    // 128 x 64 pixels in one frame are 1024 bytes, the figure that sizeof must print. The array's
    // name is given here and does not come from the file name.
    const TMemoryShape shape{"frame_2", 128, 64, 1, "pages: a layout"};
    WriteText(dir / "frame-2.h", MemoryText(TFormat::C, bytes, shape));
    WriteText(dir / "print.c",
              "#include <stdio.h>\n#include \"frame-2.h\"\n#include \"frame-2.h\"\n"
              "int main(void) {\n"
              "    printf(\"%d %d %d %zu\\n\", frame_2_WIDTH, frame_2_HEIGHT, frame_2_FRAMES,\n"
              "           sizeof frame_2);\n"
              "    for (size_t i = 0; i < sizeof frame_2; ++i) printf(\"%02x\\n\", frame_2[i]);\n"
              "    return 0;\n}\n");
    Output("cc -std=c99 -Wall -Werror -o '" + dir / "print" + "' '" + dir / "print.c" + "'");
    EXPECT_EQ(Output("'" + dir / "print" + "'"), "128 64 1 1024\n" + HexLines(bytes));
}

TEST(MemoryFormats, ReadersNameTheLineOfAFault) {
    const std::string kValueless =
        "the file leaves more than 1048576 bytes of the memory without values";
    const struct {
        TFormat format;
        std::string text;
        int line;
        TMessage id;
        std::string message;
    } cases[] = {
        {TFormat::Mif, "WIDTH=16;\nDEPTH=4;\nCONTENT BEGIN\n0:1;\nEND;\n", 1, TMessage::MifWidth,
         "WIDTH '16': the panel's memory is 8 bits wide"},
        {TFormat::Mif, "WIDTH=8;\nCONTENT BEGIN\n0:1;\nEND;\n", 2, TMessage::MifNoDepth,
         "no DEPTH before CONTENT"},
        {TFormat::Mif, "WIDTH=8;\nDEPTH=2;\nCONTENT BEGIN\n0 : 1 2 3;\nEND;\n", 4,
         TMessage::MifEntryBeyondDepth, "an entry beyond DEPTH 2"},
        {TFormat::Mif, "WIDTH=8;\nDEPTH=2;\nCONTENT BEGIN\n0 : 100;\nEND;\n", 4,
         TMessage::ValueTooLarge, "value '100' is too large"},
        {TFormat::Mif, "DEPTH=2;\n% open\ncomment\n", 2, TMessage::CommentNotClosed,
         "a comment is never closed by '%'"},
        {TFormat::Mif, "WIDTH=8;\nDEPTH=2;\nCONTENT BEGIN\n0 = 1;\nEND;\n", 4,
         TMessage::MifExpected, "expected ':', found '= 1;'"},
        {TFormat::Mif, "DEPTH=2;\nADDRESS_RADIX=HEXA;\n", 2, TMessage::MifUnknownRadix,
         "unknown radix 'HEXA' (HEX, DEC, UNS, OCT or BIN)"},
        {TFormat::Mem, "00\n01\nzz\n", 3, TMessage::ValueNotNumber, "value 'zz' is not a number"},
        {TFormat::Mem, "// nothing\n", 2, TMessage::MemNoValues, "no values"},
        {TFormat::Mem, "00 1ff\n", 1, TMessage::ValueTooLarge, "value '1ff' is too large"},
        // An address of several digits is read whole: a bad digit or one too many shows.
        {TFormat::Mem, "00\n@1g 01\n", 2, TMessage::AddressNotNumber,
         "address '1g' is not a number"},
        {TFormat::Mem, "00\n@4000000 01\n", 2, TMessage::AddressTooLarge,
         "address '4000000' is too large"},
        {TFormat::Mem, "00 -1\n", 1, TMessage::MemUnexpected, "unexpected '-1'"},
        // A few bytes that declare millions: refused before the memory is built.
        {TFormat::Mem, "@3FFFFFF 01\n", 1, TMessage::MemoryWithoutValues, kValueless},
        {TFormat::Mif, "WIDTH=8;\nDEPTH=64000000;\nCONTENT BEGIN\n0 : 1;\nEND;\n", 5,
         TMessage::MemoryWithoutValues, kValueless},
        {TFormat::Mif, "WIDTH=8;\nDEPTH=4194304;\nCONTENT BEGIN\n[0..3FFFFF] : 0;\nEND;\n", 4,
         TMessage::MemoryWithoutValues, kValueless},
        {TFormat::Hex, ":020000040100F9\n:0100000001FE\n:00000001FF\n", 2,
         TMessage::MemoryWithoutValues, kValueless},
        {TFormat::Hex, ":020000000102FB\n:0100010003FB\n:00000001FF\n", 2, TMessage::HexOverlap,
         "a record overlaps earlier data at address 1"},
        {TFormat::Hex, ":03000000000fa54a\n:00000001ff\n", 1, TMessage::HexChecksum,
         "the record's checksum is wrong"},
        {TFormat::Hex, ":03000000000fa549\n", 2, TMessage::HexNoEndRecord, "no end-of-file record"},
        {TFormat::Hex, ":03000000000fa549\nhello\n", 2, TMessage::HexNotRecord,
         "a line that is no record: 'hello'"},
        {TFormat::Hex, ":04000000000fa547\n:00000001ff\n", 1, TMessage::HexRecordLength,
         "the record's length 4 doesn't match its 3 data bytes"},
        {TFormat::Hex, ":0300000000f\n", 1, TMessage::HexRecordDigits,
         "a record of 11 hex digits; a record has an even number, at least 10"},
        {TFormat::Hex, ":0100000200fd\n:00000001ff\n", 1, TMessage::HexAddressRecord,
         "an address record without two bytes"},
        {TFormat::Hex, ":00000006fa\n", 1, TMessage::HexUnknownRecord, "unknown record type 6"},
        {TFormat::C, "int x;\n", 2, TMessage::CNoInitialiser, "no array initialiser '= {'"},
        {TFormat::C, "char a[] = {\n 1, 2,\n 0x100 };\n", 3, TMessage::ValueTooLarge,
         "value '100' is too large"},
        {TFormat::C, "char a[] = { 1, 2\n", 2, TMessage::CNotClosed,
         "the array has no closing '}'"},
        {TFormat::C, "char a[] = { 1 2 };\n", 1, TMessage::CExpectedSeparator,
         "expected ',' or '}', found '2 };'"},
        // A leading 0 makes a C literal octal: 8 is no octal digit, 0400 is 256.
        {TFormat::C, "char a[] = { 07, 08 };\n", 1, TMessage::ValueNotNumber,
         "value '8' is not a number"},
        {TFormat::C, "char a[] = { 0377,\n0400 };\n", 2, TMessage::ValueTooLarge,
         "value '400' is too large"},
        {TFormat::Coe, "memory_initialization_radix=16;\nmemory_initialization_vector=1ff;", 2,
         TMessage::CoeHexTooWide,
         "value #1 '1ff' has more than two hex digits, wider than the memory's 8 bits"},
    };
    for (const auto& c : cases) {
        try {
            MemoryBytes(c.format, c.text);
            ADD_FAILURE() << Name(c.format) << " accepted " << c.text;
        } catch (const ECoeFormatError& error) {
            EXPECT_EQ(error.Line(), c.line) << c.text;
            EXPECT_EQ(error.Id(), c.id) << c.text << ": " << error.what();
            EXPECT_EQ(error.what(), c.message) << c.text;
        }
    }
}

// Up to kMostBytesWithoutValues a memory may be larger than its values, in each way a file can
// leave bytes without one.
TEST(MemoryFormats, AMemoryUpToTheBoundIsReadWhole) {
    const std::size_t most = kMostBytesWithoutValues;
    const struct {
        TFormat format;
        std::string text;
    } cases[] = {
        {TFormat::Mif, "WIDTH=8;\nDEPTH=1048577;\nCONTENT BEGIN\n0 : 7;\nEND;\n"},
        {TFormat::Mif, "WIDTH=8;\nDEPTH=1048577;\nCONTENT BEGIN\n[0..100000] : 7;\nEND;\n"},
        {TFormat::Mem, "07\n@100000 00\n"},
        {TFormat::Hex, ":0100000007F8\n:020000040010EA\n:0100000000FF\n:00000001FF\n"},
    };
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> bytes = MemoryBytes(c.format, c.text);
        EXPECT_EQ(bytes.size(), most + 1) << c.text;
        EXPECT_EQ(bytes.front(), 7) << c.text;
    }
}

TEST(MemoryFormats, ReadsWhatOtherToolsWrite) {
    const std::vector<std::uint8_t> bytes = {1, 2, 3, 0xab};
    // All spell the same four bytes, 171 being ab. In the second MIF text the range fills
    // addresses 0 to 3 with zeros, and the later entry writes over them. In the second Mem text 03
    // and ab go to addresses 2 and 3 first; then 01 goes to 0, and 02 follows it to 1 across a
    // comment and a line end.
    const struct {
        TFormat format;
        std::string text;
    } cases[] = {
        {TFormat::Mif,  // as srec_cat writes it
         "-- made elsewhere\nDEPTH = 4;\nWIDTH = 8;\nADDRESS_RADIX = HEX;\nDATA_RADIX = HEX;\n"
         "CONTENT BEGIN\n0000: 01 02 03 AB;\nEND;\n"},
        {TFormat::Mif,
         "WIDTH=8; DEPTH=4; DATA_RADIX=DEC; CONTENT BEGIN [0..3] : 0; 0 : 1 2 3 171; "
         "END;"},
        {TFormat::Mem, "/* http://srecord.sourceforge.net/ */\n@00000000 01 02 03 AB\n"},
        {TFormat::Mem, "@2 03 ab\n@0 01 // comment\n02"},
        {TFormat::Hex, ":020000040000FA\r\n:04000000010203AB4B\r\n:00000001FF\r\n"},
        {TFormat::C, "/* hand */ const uint8_t img[] = {1, 0x02, 03, 0XAB,};"},
    };
    for (const auto& c : cases) {
        try {
            EXPECT_EQ(MemoryBytes(c.format, c.text), bytes) << c.text;
        } catch (const ECoeFormatError& error) {
            ADD_FAILURE() << c.text << ": line " << error.Line() << ": " << error.what();
        }
    }
}

// Where the values go: addresses of several digits, HEX segment and linear records, C octal.
TEST(MemoryFormats, ReadsAddressesAndLiterals) {
    // Addresses not listed stay zero, as the readers leave gaps. The size must be larger than the
    // highest address, since the index is not checked.
    const auto at = [](std::size_t size, std::vector<std::pair<std::size_t, std::uint8_t>> values) {
        std::vector<std::uint8_t> bytes(size);
        for (const auto& [address, value] : values) bytes[address] = value;
        return bytes;
    };
    // The expected size is the highest address plus one. @1f is 31, so two values there reach 32
    // and the size is 33; the later @3 only fills a gap. Segment 0001 gives base 16, and a record
    // at address 2 puts its bytes at 18 and 19. A new base replaces the old one: after linear
    // 1000, segment 0000 brings the data back to address 0. Linear 0001 with address 1 gives
    // 0x10001. In C, 017 is 15 and 010 is 8.
    const struct {
        TFormat format;
        std::string text;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {TFormat::Mem, "@1f 01 02\n@3 ff\n", at(33, {{31, 1}, {32, 2}, {3, 0xff}})},
        {TFormat::Mem, "@0_10 aa\n", at(17, {{16, 0xaa}})},
        // A segment record's base is 16 times its value; a linear record's 65536 times.
        {TFormat::Hex, ":020000020001fb\n:02000200aabb97\n:00000001ff\n",
         at(20, {{18, 0xaa}, {19, 0xbb}})},
        {TFormat::Hex, ":020000041000ea\n:020000020000fc\n:01000000aa55\n:00000001ff\n",
         at(1, {{0, 0xaa}})},
        {TFormat::Hex, ":020000040001f9\n:01000100aa54\n:00000001ff\n",
         at(0x10002, {{0x10001, 0xaa}})},
        {TFormat::C, "unsigned char a[] = {017, 0377, 00, 0, 010};", {15, 255, 0, 0, 8}},
    };
    for (const auto& c : cases) {
        try {
            EXPECT_EQ(MemoryBytes(c.format, c.text), c.bytes) << c.text;
        } catch (const ECoeFormatError& error) {
            ADD_FAILURE() << c.text << ": line " << error.Line() << ": " << error.what();
        }
    }
}

// Damaged copies of good files: each is read or refused with its line, never anything else (the
// sanitizer build watches the reads).
TEST(MemoryFormats, MangledFilesAreReadOrRefusedCleanly) {
    constexpr char kAlphabet[] = ":;,=@/*%-_[].{}x0fF9 \t\r\n";  // and its closing NUL
    // The explicit size keeps the NUL in the alphabet, so the edits can put one into the text.
    const std::string alphabet(kAlphabet, sizeof kAlphabet);
    std::mt19937 random(20261224);
    // Coe is left out here because CoeReaderTest.cpp has the same kind of test for it.
    for (const TFormat format : {TFormat::Mif, TFormat::Mem, TFormat::Hex, TFormat::C}) {
        const std::string good = MemoryText(format, RandomBytes(100, 1), ShapeFor(100));
        int refused = 0;
        for (int round = 0; round < 1000; ++round) {
            const std::string text = Mangled(good, random, alphabet);
            try {
                // A text that is still readable passes whatever its bytes, as an edit may have
                // made another valid value. An exception of another type is not caught and fails
                // the test.
                MemoryBytes(format, text);
            } catch (const ECoeFormatError& error) {
                ++refused;
                ASSERT_GE(error.Line(), 1) << text;
            }
        }
        // At least a tenth of the texts must be refused, or the edits would say little about the
        // reader's checks. The count starts anew for each format, so one can't make up for
        // another.
        EXPECT_GT(refused, 100) << Name(format);
    }
}

TEST(MemoryFormats, NamesAndExtensions) {
    // The ending counts in either case, as a.MIF shows, and it needs its dot: a file called plain
    // hex has no format.
    const struct {
        const char* path;
        std::optional<TFormat> format;
    } paths[] = {{"rom/a.coe", TFormat::Coe}, {"a.MIF", TFormat::Mif}, {"a.mem", TFormat::Mem},
                 {"a.hex", TFormat::Hex},     {"a.bin", TFormat::Bin}, {"a.h", TFormat::C},
                 {"a.txt", std::nullopt},     {"hex", std::nullopt}};
    for (const auto& p : paths) EXPECT_EQ(FormatOfPath(p.path), p.format) << p.path;
    // Format names are not file endings: the C header is asked for as c, though its files end in
    // .h.
    EXPECT_EQ(FormatNamed("c"), TFormat::C);
    EXPECT_EQ(FormatNamed("h"), std::nullopt);
}

// A file's name as the C header's name, which gcc takes in C and C++ without a word of warning.
TEST(MemoryFormats, TheCHeaderNamesItsArrayAfterTheFileAsNoReservedName) {
    // Each run of other characters becomes one underscore, and underscores at either end are
    // dropped. A name that then starts with a digit gets image_ in front, and an empty one becomes
    // image. So the bytes before -2 and the hyphen shrink to _2, then 2, then image_2. A keyword
    // gets _image behind it, C++ ones such as class included; Int stays, as case matters.
    const struct {
        std::string file;
        std::string name;
    } cases[] = {
        {"logo", "logo"},
        {"Logo_2", "Logo_2"},
        {"my-logo v2", "my_logo_v2"},
        {"a--b", "a_b"},
        {"frame_", "frame"},
        {"2x", "image_2x"},
        {"3d", "image_3d"},
        {"_x", "x"},
        {"__init", "init"},
        {"", "image"},
        {"\xe6\x97\xa5\xe6\x9c\xac", "image"},  // in UTF-8, and any other bytes above 127
        {"\xe6\x97\xa5-2", "image_2"},
        {"int", "int_image"},
        {"static", "static_image"},
        {"default", "default_image"},
        {"class", "class_image"},
        {"Int", "Int"},
    };
    const TTempDir dir;
    std::string program = "#include <stdio.h>\nint main(void) {\n";
    for (const auto& c : cases) {
        EXPECT_EQ(IdentifierOf(c.file), c.name) << c.file;
        EXPECT_TRUE(IsPlainIdentifier(c.name)) << c.name;
        // The header is called after its place in the table, h_0.h for the first, because the file
        // names under test include an empty one.
        const std::string header = "h_" + std::to_string(&c - cases) + ".h";
        // The shape says 16 x 8 while only two bytes are given. The program prints the width macro
        // and the second byte, hence 16 2 for each case.
        WriteText(dir / header, MemoryText(TFormat::C, {{1, 2}}, {c.name, 16, 8, 1, "pages"}));
        // Grows at both ends: the include goes in front of the text so far and the printf behind
        // it, so all the headers end up above main.
        program = "#include \"" + header + "\"\n" + program + "    printf(\"%d %u\\n\", " + c.name +
                  "_WIDTH, " + c.name + "[1]);\n";
    }
    WriteText(dir / "names.c", program + "    return 0;\n}\n");
    // The same source has to pass as C11, as the newer C and as C++20, since their keywords
    // differ. With -Werror a mere warning ends the compiler with a failure, which Output reports.
    for (const char* compiler : {"gcc -std=c11", "gcc -std=c2x", "g++ -std=c++20 -x c++"}) {
        Output(std::string(compiler) + " -Wall -Wextra -pedantic -Werror -o '" + dir / "names" +
               "' '" + dir / "names.c" + "'");
        std::string expected;
        for (std::size_t i = 0; i < std::size(cases); ++i) expected += "16 2\n";
        EXPECT_EQ(Output("'" + dir / "names" + "'"), expected) << compiler;
    }
}

TEST(MemoryFormats, APlainIdentifierIsALetterThenLettersDigitsAndSingleUnderscores) {
    // inte only begins with a keyword, so the comparison must be with the whole word.
    for (const char* name : {"a", "Z9", "logo_2", "inte", "main_frame"})
        EXPECT_TRUE(IsPlainIdentifier(name)) << name;
    // Beside the misplaced underscores and the keywords, the last name is made of letters outside
    // ASCII, which don't count as letters here.
    for (const char* name : {"", "_", "_a", "a__b", "a_", "int_", "2a", "a-b", "a b", "int",
                             "while", "static", "nullptr", "\xc3\xa9t\xc3\xa9"})
        EXPECT_FALSE(IsPlainIdentifier(name)) << name;
}

}  // namespace
