// The LVGL images as the code they are pasted into compiles them (gcc, g++, clang and clang++,
// clang's -Weverything too), against headers with LVGL 8's and 9's field layouts, and read back by
// a model of LVGL's image decoding: every pixel the colour or alpha the frame gives it.
#include "core/memory/LvglImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/Exception.h"
#include "core/Packing.h"
#include "core/Palette.h"
#include "tests/fixtures/TestSupport.h"

namespace {

const std::string kHeaders = OLED_LVGL_HEADERS;

// Runs a shell command and returns what it printed. Errors are folded into the same text, so a
// compiler's complaints appear in the failure message, and the exit status is checked here so that
// callers may ignore the result.
std::string Output(const std::string& command, bool succeeds = true) {
    std::string out;
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    // Null means that no pipe or process could be made; a compiler that isn't installed still gets
    // this far and shows up as a failing status from the shell.
    if (!pipe) {
        ADD_FAILURE() << "can't run " << command;
        return out;
    }
    // The pipe is read to its end before pclose, or a command with much to say could block or die
    // writing to it.
    char chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, got);
    // A wait status, not an exit code: it is zero just when the command ended normally with 0,
    // which is all the comparison needs.
    const int status = pclose(pipe);
    EXPECT_EQ(status == 0, succeeds) << command << "\n" << out;
    return out;
}

// How LVGL's decoder reads an image: the header's format, the stride, a palette of blue, green,
// red and alpha before indexed pixels, a narrow pixel from a byte's high bits, 16-bit colours as
// the processor's words (RGB565_SWAPPED and LV_COLOR_16_SWAP: high byte first), 24- and 32-bit
// ones blue first, RGB565A8's alpha plane after the colours. Prints "COLOUR ALPHA" a pixel: the
// palette's or grey's 0xRRGGBB, a true colour's own bits; an alpha format's raw level.
constexpr const char* kModel = R"(#include <stdio.h>
#include "logo.h"
#if LVGL == 9
#define IMAGE logo
#define CF(name) LV_COLOR_FORMAT_##name
#define CHANNEL(entry, name) (entry).name
#else
#define IMAGE logo
#define CF(name) LV_IMG_CF_##name
#define CHANNEL(entry, name) (entry).ch.name
#endif

static unsigned Bits(unsigned cf) {
#if LVGL == 9
    switch (cf) {
    case CF(I1): case CF(A1): return 1;
    case CF(I2): case CF(A2): return 2;
    case CF(I4): case CF(A4): return 4;
    case CF(I8): case CF(L8): case CF(A8): return 8;
    case CF(RGB565): case CF(RGB565_SWAPPED): case CF(RGB565A8): return 16;
    case CF(RGB888): return 24;
    default: return 32;
    }
#else
    switch (cf) {
    case CF(INDEXED_1BIT): case CF(ALPHA_1BIT): return 1;
    case CF(INDEXED_2BIT): case CF(ALPHA_2BIT): return 2;
    case CF(INDEXED_4BIT): case CF(ALPHA_4BIT): return 4;
    case CF(INDEXED_8BIT): case CF(ALPHA_8BIT): return 8;
    case CF(RGB565A8): return 16;
    default: return LV_COLOR_DEPTH;
    }
#endif
}

static int Indexed(unsigned cf) {
#if LVGL == 9
    return cf >= CF(I1) && cf <= CF(I8);
#else
    return cf >= CF(INDEXED_1BIT) && cf <= CF(INDEXED_8BIT);
#endif
}

static int Alpha(unsigned cf) {
#if LVGL == 9
    return (cf >= CF(A1) && cf <= CF(A4)) || cf == CF(A8);
#else
    return cf >= CF(ALPHA_1BIT) && cf <= CF(ALPHA_8BIT);
#endif
}

static int Swapped(unsigned cf) {
#if LVGL == 9
    return cf == CF(RGB565_SWAPPED);
#else
    return cf == CF(TRUE_COLOR) && LV_COLOR_16_SWAP;
#endif
}

int main(void) {
    const unsigned cf = IMAGE.header.cf, w = IMAGE.header.w, h = IMAGE.header.h;
    const unsigned bits = Bits(cf);
    /* The palette as LVGL reads it: lv_color32_t entries, one an index. */
    const lv_color32_t* palette = (const lv_color32_t*)(const void*)IMAGE.data;
    const uint8_t* pixels = IMAGE.data + (Indexed(cf) ? (1u << bits) * sizeof(lv_color32_t) : 0u);
#if LVGL == 9
    const unsigned stride = IMAGE.header.stride;
    if (IMAGE.header.magic != LV_IMAGE_HEADER_MAGIC) printf("no magic\n");
#else
    const unsigned stride = (w * bits + 7) / 8;
#endif
    const uint8_t* alpha = cf == CF(RGB565A8) ? pixels + stride * h : NULL;
    const unsigned size = (unsigned)(pixels - IMAGE.data) + stride * h + (alpha ? w * h : 0);
    unsigned x, y;
    printf("%u x %u, %s\n", w, h, size == IMAGE.data_size ? "size right" : "size wrong");
    for (y = 0; y < h; ++y)
        for (x = 0; x < w; ++x) {
            const uint8_t* at = pixels + y * stride + x * bits / 8;
            unsigned value = 0, opacity = 0xFF;
            if (bits < 8) {
                value = (unsigned)(*at >> (8 - bits - x * bits % 8)) & ((1u << bits) - 1);
            } else if (bits == 8) {
                value = *at;
            } else if (bits == 16) {
                value = Swapped(cf) ? (unsigned)(at[0] << 8 | at[1]) : (unsigned)(at[1] << 8 | at[0]);
            } else {
                value = (unsigned)(at[2] << 16 | at[1] << 8 | at[0]);
                if (bits == 32) opacity = at[3];
            }
            if (alpha) opacity = alpha[y * w + x];
            if (Indexed(cf)) {
                const lv_color32_t colour = palette[value];
                value = (unsigned)(CHANNEL(colour, red) << 16 | CHANNEL(colour, green) << 8 |
                                   CHANNEL(colour, blue));
                opacity = CHANNEL(colour, alpha);
            } else if (Alpha(cf)) {
                opacity = value;
                value = 0;
#if LVGL == 9
            } else if (cf == CF(L8)) {
                value = value << 16 | value << 8 | value;
#endif
            }
            printf("%06x %02x\n", value, opacity);
        }
    return 0;
}
)";

// A compiler and its flags. Each set of flags names the language with -x, because the same .c file
// goes to the C++ compilers too and clang++ warns about guessing it, which -Werror would turn into
// a failure.
struct TCompiler {
    const char* command;
    const char* flags;
};

// Every compiler as the images' users build them; clang's every warning but for the standards
// older than the one given.
constexpr TCompiler kCompilers[] = {
    {"gcc", "-x c -std=c99 -Wall -Wextra -pedantic -Werror"},
    {"clang", "-x c -std=c11 -Weverything -Werror"},
    {"g++", "-x c++ -std=c++20 -Wall -Wextra -pedantic -Werror"},
    {"clang++",
     "-x c++ -std=c++20 -Weverything -Wno-c++98-compat -Wno-pre-c++20-compat-pedantic "
     "-Werror"},
};

// One image to write and decode. Without a format the writer is left to choose its default for the
// pixel. The depth matters for LVGL 8's true colours, whose pixel size the model takes from
// LV_COLOR_DEPTH: 16 goes with Rgb565 and 32 with Rgb888.
struct TCase {
    int version;
    TPixelFormat pixel;
    TByteOrder byteOrder;
    std::optional<TLvglFormat> format;
    std::string cf;  // what the header says
    int depth;       // LVGL 8's LV_COLOR_DEPTH and LV_COLOR_16_SWAP it is built with
    int swap;
};

// A frame of random values of the pixel's depth.
TPixelGrid RandomGrid(int width, int height, TPixelFormat pixel, unsigned seed) {
    // Seeded by the caller, so every run draws the same values and a failure can be repeated.
    std::mt19937 random(seed);
    const int bits = BitsPerPixel(pixel);
    TPixelGrid grid{width, height, {}};
    // The mask keeps the low bits of each draw: a 4-bit pixel keeps 0 to 15, a 16-bit one 0 to
    // 0xFFFF. The one being shifted is 64 bits wide, so even a 32-bit depth would be a valid
    // shift.
    for (int n = 0; n < width * height; ++n)
        grid.values.push_back(static_cast<std::uint32_t>(random()) &
                              static_cast<std::uint32_t>((std::uint64_t{1} << bits) - 1));
    return grid;
}

// What the model prints for a pixel of the value.
std::string Expected(std::uint32_t value, const TPacking& packing, TLvglFormat format) {
    char line[32];
    // Relies on the enumeration's order: the alpha formats lie together from A1 to A8, and the
    // formats shown as 0xRRGGBB come no later than L8. Alpha is tested first below, so it wins if
    // the two ranges overlap. An alpha level of 5 gives "000000 05", an Rgb565 value of 0xF800
    // gives "00f800 ff".
    const bool alpha = format >= TLvglFormat::A1 && format <= TLvglFormat::A8;
    const bool palette = format <= TLvglFormat::L8;
    std::snprintf(line, sizeof line, "%06x %02x\n",
                  alpha     ? 0
                  : palette ? packing.ColourOf(value)
                            : value,
                  alpha ? value : 0xFFu);
    return line;
}

// An indexed pixel's own colours: fewer than its depth reaches, so the padding shows too.
std::vector<std::uint32_t> PaletteOf(TPixelFormat pixel) {
    if (!IsIndexed(pixel)) return {};
    std::vector<std::uint32_t> colours;
    // One colour short of the full table: 3 for Index2, 15 for Index4, 255 for Index8. Index1
    // keeps both of its colours. The random pixels can still hold the last index, so the entry the
    // writer fills in is compared as well.
    const std::size_t count =
        (std::size_t{1} << BitsPerPixel(pixel)) - (pixel == TPixelFormat::Index1 ? 0 : 1);
    // Gives 0x102030, then 0x4F3D37, and from the fifth on wraps at 24 bits (0x0C944C). The factor
    // is odd, so no two entries are equal and a pixel looked up at the wrong index prints a
    // different colour.
    for (std::size_t n = 0; n < count; ++n)
        colours.push_back(static_cast<std::uint32_t>((n * 0x3F1D07u + 0x102030u) & 0xFFFFFF));
    return colours;
}

// Each case goes through the same steps: pack two random frames, note what the model should print
// for them, write the image, compile it with all four compilers, then build and run the model and
// compare its output.
TEST(LvglImage, EachFormatCompilesEverywhereAndDecodesToTheFrame) {
    using F = TLvglFormat;
    using P = TPixelFormat;
    constexpr auto kBig = TByteOrder::Big, kLittle = TByteOrder::Little;
    // The byte order decides the format as well: a big-endian Rgb565 frame becomes RGB565_SWAPPED
    // in LVGL 9, but in LVGL 8 stays TRUE_COLOR and needs swap set to 1. As RGB565A8 the model
    // reads the low byte first, so there the writer has to turn a big-endian frame's bytes round.
    const TCase cases[] = {
        {9, P::Mono, kBig, {}, "LV_COLOR_FORMAT_I1", 0, 0},
        {9, P::Grey2, kBig, {}, "LV_COLOR_FORMAT_I2", 0, 0},
        {9, P::Grey4, kBig, {}, "LV_COLOR_FORMAT_I4", 0, 0},
        {9, P::Grey8, kBig, {}, "LV_COLOR_FORMAT_L8", 0, 0},
        {9, P::Grey8, kBig, F::I8, "LV_COLOR_FORMAT_I8", 0, 0},
        {9, P::Rgb332, kBig, {}, "LV_COLOR_FORMAT_I8", 0, 0},
        {9, P::Mono, kBig, F::A1, "LV_COLOR_FORMAT_A1", 0, 0},
        {9, P::Grey2, kBig, F::A2, "LV_COLOR_FORMAT_A2", 0, 0},
        {9, P::Grey4, kBig, F::A4, "LV_COLOR_FORMAT_A4", 0, 0},
        {9, P::Grey8, kBig, F::A8, "LV_COLOR_FORMAT_A8", 0, 0},
        {9, P::Rgb565, kLittle, {}, "LV_COLOR_FORMAT_RGB565", 0, 0},
        {9, P::Rgb565, kBig, {}, "LV_COLOR_FORMAT_RGB565_SWAPPED", 0, 0},
        {9, P::Rgb565, kBig, F::Rgb565A8, "LV_COLOR_FORMAT_RGB565A8", 0, 0},
        {9, P::Rgb888, kLittle, {}, "LV_COLOR_FORMAT_RGB888", 0, 0},
        {9, P::Rgb888, kBig, F::Argb8888, "LV_COLOR_FORMAT_ARGB8888", 0, 0},
        {9, P::Index1, kBig, {}, "LV_COLOR_FORMAT_I1", 0, 0},
        {9, P::Index2, kBig, {}, "LV_COLOR_FORMAT_I2", 0, 0},
        {9, P::Index4, kBig, {}, "LV_COLOR_FORMAT_I4", 0, 0},
        {9, P::Index8, kBig, {}, "LV_COLOR_FORMAT_I8", 0, 0},
        {8, P::Index1, kBig, {}, "LV_IMG_CF_INDEXED_1BIT", 16, 0},
        {8, P::Index2, kBig, {}, "LV_IMG_CF_INDEXED_2BIT", 32, 0},
        {8, P::Index4, kBig, {}, "LV_IMG_CF_INDEXED_4BIT", 16, 1},
        {8, P::Index8, kBig, F::I8, "LV_IMG_CF_INDEXED_8BIT", 32, 0},
        {8, P::Mono, kBig, {}, "LV_IMG_CF_INDEXED_1BIT", 32, 0},
        {8, P::Grey4, kBig, {}, "LV_IMG_CF_INDEXED_4BIT", 32, 0},
        {8, P::Grey8, kBig, {}, "LV_IMG_CF_INDEXED_8BIT", 32, 0},
        {8, P::Grey2, kBig, F::A2, "LV_IMG_CF_ALPHA_2BIT", 32, 0},
        {8, P::Rgb565, kLittle, {}, "LV_IMG_CF_TRUE_COLOR", 16, 0},
        {8, P::Rgb565, kBig, {}, "LV_IMG_CF_TRUE_COLOR", 16, 1},
        {8, P::Rgb565, kBig, F::Rgb565A8, "LV_IMG_CF_RGB565A8", 16, 0},
        {8, P::Rgb888, kBig, {}, "LV_IMG_CF_TRUE_COLOR", 32, 0},
        {8, P::Rgb888, kLittle, F::Argb8888, "LV_IMG_CF_TRUE_COLOR_ALPHA", 32, 0},
    };
    // Shared by all cases, which overwrite the same file names, so each case has to finish
    // compiling and running before the next one writes.
    const TTempDir dir;
    // 11 pixels wide: a row's last byte is part padding; two frames of three rows.
    constexpr int kWidth = 11, kHeight = 3;
    for (const TCase& c : cases) {
        // The argument of value_or is evaluated even when the case names a format, so every pixel
        // and version listed above must have a default.
        const TLvglFormat format = c.format.value_or(*DefaultLvglFormat(c.pixel, c.version));
        SCOPED_TRACE(c.cf + " in LVGL " + std::to_string(c.version));
        // Rows with the first pixel in the high bits, as the model reads them. At 1 bit a pixel, a
        // row takes 2 bytes, and pixel 10 is in the second one, shifted down by 8 - 1 - 2 = 5.
        TPacking packing{kWidth, kHeight, 0, false, TLayout::Rows, TBitOrder::Msb};
        packing.pixel = c.pixel;
        packing.byteOrder = c.byteOrder;
        packing.palette = PaletteOf(c.pixel);
        std::vector<std::uint8_t> bytes;
        // The frames are stacked into one image, so the model's first line should read "11 x 6,
        // size right".
        std::string expected =
            std::to_string(kWidth) + " x " + std::to_string(2 * kHeight) + ", size right\n";
        // The frame number is also the seed, which makes the two frames differ: one written twice,
        // or both in the wrong order, would show.
        for (unsigned frame = 0; frame < 2; ++frame) {
            const TPixelGrid grid = RandomGrid(kWidth, kHeight, c.pixel, frame);
            const std::vector<std::uint8_t> frameBytes = PixelFrameBytesOf(grid, packing);
            bytes.insert(bytes.end(), frameBytes.begin(), frameBytes.end());
            // The model prints row by row from the top, so the expected lines must follow the
            // order of the grid's values, first frame first.
            for (const std::uint32_t value : grid.values)
                expected += Expected(value, packing, format);
        }
        TMemoryShape shape{"logo", kWidth, kHeight, 2, "rows: a layout"};
        shape.pixel = c.pixel;
        shape.byteOrder = c.byteOrder;
        shape.c.style = TCStyle::Lvgl;
        shape.c.lvglVersion = c.version;
        // The case's own optional is passed on, not the format worked out above, so an empty one
        // makes the writer choose and the search for .cf checks its choice.
        shape.c.lvglFormat = c.format;
        // Grey and true-colour pixels get no palette here: whatever table their format needs has
        // to come from the writer.
        if (IsIndexed(c.pixel)) shape.palette = PaletteEntries(c.pixel, packing.palette);
        const std::string text = LvglImageText(bytes, shape);
        // The comma closes the name: without it LV_COLOR_FORMAT_RGB565 would also be found in an
        // image marked RGB565_SWAPPED or RGB565A8.
        EXPECT_NE(text.find(".cf = " + c.cf + ","), std::string::npos) << text;
        WriteText(dir / "logo.h", text);
        WriteText(dir / "model.c", kModel);
        // The function is declared before it is defined because -Weverything asks for a prototype,
        // and it returns the image's address so that a static image isn't reported as unused.
        WriteText(dir / "use.c",
                  "#include \"logo.h\"\nconst void* Use(void);\n"
                  "const void* Use(void) { return &logo; }\n");
        // LVGL picks the model's branch as well as the header folder. The image's own directory is
        // given with -I, not -isystem, or its warnings would be hidden.
        const std::string defines = " -DLVGL=" + std::to_string(c.version) +
                                    " -DLV_COLOR_DEPTH=" + std::to_string(c.depth) +
                                    " -DLV_COLOR_16_SWAP=" + std::to_string(c.swap) +
                                    " -isystem '" + kHeaders + "/lvgl" + std::to_string(c.version) +
                                    "' -I'" + dir.Path().string() + "'";
        // Compiles only and throws the object away: the exit status is the result, and with
        // -Werror a single warning fails it.
        for (const TCompiler& compiler : kCompilers) {
            SCOPED_TRACE(compiler.command);
            Output(std::string(compiler.command) + " " + compiler.flags + defines +
                   " -c -o /dev/null '" + dir / "use.c" + "'");
        }
        // The model is built once, without the strict warnings, since it is judged by what it
        // prints.
        Output("gcc -std=c99" + defines + " -o '" + dir / "model" + "' '" + dir / "model.c" + "'");
        // Compares the whole text, the size line and 66 pixels, so a "no magic" line or a wrong
        // stride fails it too.
        EXPECT_EQ(Output("'" + dir / "model" + "'"), expected);
    }
}

// Two files of a program may include the same image; with --extern one defines it and the others
// declare it as LVGL does.
TEST(LvglImage, StaticInEachFileOrDefinedOnceForOthersToDeclare) {
    const TTempDir dir;
    const std::vector<std::uint8_t> bytes(16 * 4, 0x5A);
    // No version is set, yet the text is compiled against the LVGL 9 headers below, so this test
    // depends on 9 being the default.
    TMemoryShape shape{"logo", 16, 4, 1, "rows: a layout"};
    shape.c.style = TCStyle::Lvgl;
    const std::string include =
        " -isystem '" + kHeaders + "/lvgl9' -I'" + dir.Path().string() + "'";
    WriteText(dir / "logo.h", LvglImageText(bytes, shape));
    WriteText(dir / "one.c",
              "#include \"logo.h\"\nconst void* One(void);\n"
              "const void* One(void) { return &logo; }\n");
    // Exits with 0 when One returns a real address, which Output checks along with the printed
    // size.
    WriteText(dir / "main.c",
              "#include <stdio.h>\n#include \"logo.h\"\nconst void* One(void);\n"
              "int main(void) { printf(\"%u\\n\", (unsigned)logo.data_size); "
              "return One() == 0; }\n");
    // Both sources include the image and are linked into one program: if logo were visible outside
    // its file, the linker would stop at a second definition.
    Output("clang -std=c11 -Weverything -Werror" + include + " -o '" + dir / "static" + "' '" +
           dir / "one.c" + "' '" + dir / "main.c" + "'");
    EXPECT_EQ(Output("'" + dir / "static" + "'"), "72\n");
    // 9.0's descriptor has no reserved pointers, 9.1's one.
    for (const char* minor : {"0", "1"})
        Output("g++ -x c++ -std=c++20 -Wall -Wextra -pedantic -Werror -c -DLVGL_VERSION_MINOR=" +
               std::string(minor) + include + " -o /dev/null '" + dir / "one.c" + "'");

    // From here the image is an ordinary definition in its own source file, and users see just the
    // declaration from lvgl.h.
    shape.c.external = true;
    WriteText(dir / "logo.c", LvglImageText(bytes, shape));
    // Includes lvgl.h but not the image, so the link succeeds only if logo.c exports the name. The
    // braces refuse a narrowing conversion, so the fields must fit an unsigned.
    WriteText(dir / "use.cpp",
              "#include <cstdio>\n#include \"lvgl.h\"\nLV_IMAGE_DECLARE(logo);\n"
              "int main() { std::printf(\"%u %u\\n\", unsigned{logo.header.w}, "
              "unsigned{logo.data_size}); }\n");
    // Compiled as C and linked into a C++ program below: a global variable keeps its plain name in
    // both, so no extern "C" is needed.
    Output("gcc -std=c99 -Wall -Wextra -pedantic -Werror -c" + include + " -o '" + dir / "logo.o" +
           "' '" + dir / "logo.c" + "'");
    // A check alone, its object discarded. -Weverything also warns of a global defined with no
    // earlier declaration, so the text has to declare the image before defining it.
    Output("clang -x c -std=c11 -Weverything -Werror -c" + include + " -o /dev/null '" +
           dir / "logo.c" + "'");
    Output("g++ -std=c++20 -Wall -Wextra -Werror" + include + " -o '" + dir / "extern" + "' '" +
           dir / "use.cpp" + "' '" + dir / "logo.o" + "'");
    EXPECT_EQ(Output("'" + dir / "extern" + "'"), "16 72\n");
}

TEST(LvglImage, RefusesWhatTheVersionCantHold) {
    // Neither frame is too tall by itself: stacked they make 2 x 1024 = 2048 rows, one more than
    // the 11-bit height field of LVGL 8's header can hold (2^11 - 1 = 2047).
    TMemoryShape shape{"logo", 16, 1024, 2, "rows: a layout"};
    shape.c.style = TCStyle::Lvgl;
    shape.c.lvglVersion = 8;
    const std::vector<std::uint8_t> bytes(2 * 2 * 1024);
    // Caught by hand so that the message can be compared; an exception of another type escapes and
    // fails the test.
    try {
        (void)LvglImageText(bytes, shape);
        ADD_FAILURE() << "an image 2048 rows high was written for LVGL 8";
    } catch (const EInvalidOperation& refusal) {
        EXPECT_STREQ(refusal.what(),
                     "an image of 16 x 2048 pixels is larger than an LVGL 8 image holds (2047 a "
                     "side)");
    }
    // The same shape and bytes pass for LVGL 9, which shows that the refusal came from the
    // version's limit and not from the input.
    shape.c.lvglVersion = 9;
    EXPECT_NO_THROW((void)LvglImageText(bytes, shape));
    // LVGL 8's list has no 8-bit grey, which is why the Grey8 cases above expect an indexed image
    // there.
    EXPECT_FALSE(LvglFormatFits(TLvglFormat::L8, TPixelFormat::Grey8, 8));
    // A 24-bit colour is not squeezed into 16 bits: the pair is refused even though the version
    // has the format.
    EXPECT_FALSE(LvglFormatFits(TLvglFormat::Rgb565, TPixelFormat::Rgb888, 9));
    EXPECT_EQ(LvglFormatNamed("rgb565a8"), TLvglFormat::Rgb565A8);
}

}  // namespace
