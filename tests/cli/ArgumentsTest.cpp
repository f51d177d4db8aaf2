// The command line as words: what each reads as, what each is refused with, and the help text
// made from the option table. The texts are the C locale's (the catalogue isn't opened here).
#include "core/convert/Arguments.h"
#include "core/memory/LvglImage.h"

#include "core/text/OptionWords.h"
#include "tests/fixtures/TestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// The arguments in one line, each field that is not its default.
std::string Summary(const TArguments& a) {
    // The mode's number picks its word here, so these six words must stand in the order of the
    // mode enumerators. A mode put in the middle of the enum would shift every later label, and
    // one put at the end needs a word of its own, or the index runs past the array.
    static const char* const kModes[] = {"convert", "show", "help", "version", "glyphs", "presets"};
    std::string s = kModes[static_cast<int>(a.mode)];
    // Brackets mark where each operand starts and ends, so two operands can't be taken for one
    // with a space in it. They come in the order they were parsed.
    for (const std::string& operand : a.operands) s += " [" + operand + "]";
    // Tests whether the option was given, not whether its text is empty: "--output=" prints " o="
    // and a line without -o prints nothing. The other optional fields below work the same way.
    if (a.output) s += " o=" + *a.output;
    if (a.outputDir) s += " dir=" + *a.outputDir;
    if (a.jobs) s += " j=" + std::to_string(*a.jobs);
    if (a.preview) s += " preview";
    if (a.frames) s += " frames";
    // Formats print as their enum number, so the expected texts hold format=1 for mif and format=6
    // for xbm. Reordering that enum changes these numbers, though the parser may still be right.
    if (a.format) s += " format=" + std::to_string(static_cast<int>(*a.format));
    if (a.name) s += " name=" + *a.name;
    if (a.previewPng) s += " png=" + *a.previewPng;
    if (a.zoom != kDefaultZoom) s += " zoom=" + std::to_string(a.zoom);
    // White is the default and stays unprinted. One channel that differs prints all three in
    // decimal, so "#102030" shows as colour=16,32,48.
    if (a.panelColour.red != 0xFF || a.panelColour.green != 0xFF || a.panelColour.blue != 0xFF)
        s += " colour=" + std::to_string(a.panelColour.red) + "," +
             std::to_string(a.panelColour.green) + "," + std::to_string(a.panelColour.blue);
    // The packing defaults are spelled out as literals in the lines below: 128x32, turned by 180,
    // not mirrored, pages, mono. A field equal to its default leaves no trace, which is why
    // --preset ssd1306-128x32 with --turn 180 shows the preset's name and neither size nor turn.
    // If the parser's defaults change, these literals must change with them, or nearly every
    // expected summary gains a word.
    const TPacking& p = a.packing;
    if (p.width != 128 || p.height != 32)
        s += " size=" + std::to_string(p.width) + "x" + std::to_string(p.height);
    if (p.turn != 180) s += " turn=" + std::to_string(p.turn);
    if (p.mirror) s += " mirror";
    if (p.layout == TLayout::Rows) s += " rows";
    if (p.pixel != TPixelFormat::Mono) s += " " + std::string(PixelFormatName(p.pixel));
    if (p.byteOrder == TByteOrder::Little) s += " little";
    // Zero stands for no memory width or column given. The sh1106 preset sets both, hence
    // memory=132 and column=2 in its summary.
    if (p.memoryWidth) s += " memory=" + std::to_string(p.memoryWidth);
    if (p.columnOffset) s += " column=" + std::to_string(p.columnOffset);
    if (a.preset) s += " preset=" + std::string(a.preset->name);
    // The LVGL fields are printed under the LVGL style alone. The version follows the word
    // directly and the colour format, when given, comes after "=": version 8 with a4 and --extern
    // reads "lvgl8=A4 extern", and without a format just "lvgl9".
    if (a.c.style == TCStyle::Lvgl)
        s += " lvgl" + std::to_string(a.c.lvglVersion) +
             (a.c.lvglFormat ? "=" + std::string(LvglFormatName(*a.c.lvglFormat)) : "") +
             (a.c.external ? " extern" : "");
    // Bit order is printed without a test against a default, because its default depends on the
    // layout: lsb for pages, msb for rows. So each expected summary holds one of the two words,
    // even that of --help, and the ink fields come after it.
    s += p.bitOrder == TBitOrder::Lsb ? " lsb" : " msb";
    const TInkOptions& ink = a.ink;
    // A threshold of 0 is a real setting, so the test is for presence: --threshold 0 prints
    // threshold=0, and leaving the option out prints nothing.
    if (ink.threshold) s += " threshold=" + std::to_string(*ink.threshold);
    if (ink.blackBackground) s += " black";
    // Dithers print as their enum number too, ordered being 3, so the order of that enum matters
    // to the expected texts.
    if (ink.dither != TDither::None) s += " dither=" + std::to_string(static_cast<int>(ink.dither));
    if (ink.invert) s += " invert";
    // Either coordinate away from zero prints both, so the pair keeps its X,Y form, as in
    // offset=-16,8.
    if (ink.offsetX || ink.offsetY)
        s += " offset=" + std::to_string(ink.offsetX) + "," + std::to_string(ink.offsetY);
    if (ink.fit) s += " fit";
    if (ink.quiet) s += " quiet";
    // Some fields leave no mark in the summary, among them scan, fonts.align and c.type. A case
    // about one of these would compare equal whatever was parsed, so it belongs in the word table
    // or round trip tests below, which look at the fields themselves, or needs a line added here
    // first.
    return s;
}

// Takes the words after the program's name: the first one is already an option or an operand. The
// views borrow the characters of words, so the vector must live through the call. A refusal leaves
// as EUsageError, which the callers either catch or let fail the test.
TArguments Parsed(const std::vector<std::string>& words) {
    const std::vector<std::string_view> views(words.begin(), words.end());
    return ParseArguments(views);
}

// Each line is parsed and its whole summary compared, so an option that also changes a field it
// shouldn't is caught as well. The order within a summary is that of Summary and not of the words:
// "--turn 90 --size 32x128" gives "size=32x128 turn=90".
TEST(ParseArguments, ReadsWordsTheGnuWay) {
    // Some rules show best across the lines. A repeated -j keeps the last number, so -j3 then -j 4
    // gives j=4, while a repeated -o is refused in the next test. Bit order follows the layout
    // that results in the end: adafruit-gfx alone gives rows and msb, but with --layout pages
    // beside it the result is lsb. Words before --help or --version still count, so "a --vers"
    // keeps its operand [a].
    const struct {
        std::vector<std::string> words;
        std::string summary;
    } cases[] = {
        {{"a.bmp"}, "convert [a.bmp] lsb"},
        // Options and operands in any order; "=" or the next word; short options' arguments
        // joined or apart.
        {{"a.bmp", "-o", "x.coe"}, "convert [a.bmp] o=x.coe lsb"},
        {{"-ox.coe", "a.bmp"}, "convert [a.bmp] o=x.coe lsb"},
        {{"--output=x.coe", "a.bmp"}, "convert [a.bmp] o=x.coe lsb"},
        {{"--output=", "a.bmp"}, "convert [a.bmp] o= lsb"},
        {{"--out", "x.coe", "a.bmp"}, "convert [a.bmp] o=x.coe lsb"},
        {{"--output-", "d", "a.bmp"}, "convert [a.bmp] dir=d lsb"},
        {{"-j3", "a", "-j", "4", "b"}, "convert [a] [b] j=4 lsb"},
        {{"--jobs=16", "a"}, "convert [a] j=16 lsb"},
        // "-" is an operand, "--" ends the options, an option's argument may start with "-".
        {{"-o", "-", "-"}, "convert [-] o=- lsb"},
        {{"--", "-o", "--help"}, "convert [-o] [--help] lsb"},
        {{"-o", "--x", "a"}, "convert [a] o=--x lsb"},
        // An exact name wins over the longer names it begins; an abbreviation of one is it.
        {{"--preview", "a"}, "convert [a] preview lsb"},
        {{"--preview-", "p.png", "a"}, "convert [a] png=p.png lsb"},
        {{"--sh", "m.coe"}, "show [m.coe] lsb"},
        {{"--show", "-", "--size=64x8", "--format", "mif"}, "show [-] format=1 size=64x8 lsb"},
        // The panel and its memory; the bit order follows the layout unless given.
        {{"--size", "1x8", "--turn", "0", "--mirror", "a"},
         "convert [a] size=1x8 turn=0 mirror lsb"},
        {{"--size=1024x1024", "a"}, "convert [a] size=1024x1024 lsb"},
        {{"--layout", "rows", "a"}, "convert [a] rows msb"},
        {{"--turn", "90", "--size", "32x128", "a"}, "convert [a] size=32x128 turn=90 lsb"},
        {{"--turn=270", "--mirror", "a"}, "convert [a] turn=270 mirror lsb"},
        // A preset's packing, and the options given beside it over it (but for the size).
        {{"--preset", "sh1106", "a"},
         "convert [a] size=128x64 turn=0 memory=132 column=2 preset=sh1106 lsb"},
        {{"--preset=ssd1306-128x32", "--turn", "180", "--size", "128x32", "a"},
         "convert [a] preset=ssd1306-128x32 lsb"},
        {{"--preset", "adafruit-gfx", "a"},
         "convert [a] turn=0 rows preset=adafruit-gfx msb threshold=128"},
        {{"--preset", "adafruit-gfx", "--bit-order", "lsb", "--size", "64x16", "a"},
         "convert [a] size=64x16 turn=0 rows preset=adafruit-gfx lsb threshold=128"},
        {{"--preset", "adafruit-gfx", "--layout", "pages", "a"},
         "convert [a] turn=0 preset=adafruit-gfx lsb threshold=128"},
        {{"--preset", "xbm", "--size", "64x16", "a"},
         "convert [a] size=64x16 turn=0 rows preset=xbm lsb threshold=128"},
        {{"--preset", "list", "a"}, "presets lsb"},
        // A grey or colour pixel lies in rows, the high end of a byte first.
        {{"--pixel", "grey4", "--size", "256x64", "a"}, "convert [a] size=256x64 rows grey4 msb"},
        // An XBM file by its extension or --format lies as the xbm preset packs it.
        {{"-o", "x.xbm", "a"}, "convert [a] o=x.xbm turn=0 rows lsb"},
        {{"--format", "xbm", "--turn", "90", "a"}, "convert [a] format=6 turn=90 rows lsb"},
        // Rows take any height: an icon, a TFT turned on its side.
        {{"--preset", "xbm", "--size", "16x11", "a"},
         "convert [a] size=16x11 turn=0 rows preset=xbm lsb threshold=128"},
        {{"--pixel", "rgb565", "--size", "240x135", "a"},
         "convert [a] size=240x135 rows rgb565 msb"},
        {{"--pixel", "grey2", "--bit-order", "lsb", "a"}, "convert [a] rows grey2 lsb"},
        {{"--pixel", "bgr565", "--byte-order", "little", "a"},
         "convert [a] rows bgr565 little msb"},
        // An LVGL image is upright, in rows from a byte's high bits, its colours low byte first,
        // the pixel chosen by the colour format where no --pixel is.
        {{"--c-style", "lvgl", "--pixel", "rgb565", "a"},
         "convert [a] turn=0 rows rgb565 little lvgl9 msb"},
        {{"--c-style", "lvgl", "--lvgl", "8", "--lvgl-cf", "a4", "--extern", "a"},
         "convert [a] turn=0 rows grey4 lvgl8=A4 extern msb"},
        {{"--preset", "lvgl", "--pixel", "rgb888", "--byte-order", "big", "a"},
         "convert [a] turn=0 rows rgb888 preset=lvgl lvgl9 msb threshold=128"},
        {{"--layout=rows", "--bit-order=lsb", "a"}, "convert [a] rows lsb"},
        {{"--bit-order", "msb", "a"}, "convert [a] msb"},
        {{"--frames", "-o", "all.mem", "a", "b"}, "convert [a] [b] o=all.mem frames lsb"},
        {{"--name", "logo_2", "a"}, "convert [a] name=logo_2 lsb"},
        {{"--preview-png=p.png", "--zoom", "64", "--panel-colour", "#102030", "a"},
         "convert [a] png=p.png zoom=64 colour=16,32,48 lsb"},
        // What counts as ink.
        {{"--threshold", "0", "--background", "black", "--invert", "a"},
         "convert [a] lsb threshold=0 black invert"},
        {{"--threshold=255", "--dither=ordered", "--offset=-16,8", "--fit", "--quiet", "a"},
         "convert [a] lsb threshold=255 dither=3 offset=-16,8 fit quiet"},
        // --help and --version win over anything after them, even nonsense.
        {{"--help", "--bogus", "-x"}, "help lsb"},
        {{"a", "--vers", "--size=0x0"}, "version [a] lsb"},
        {{"--show", "--help"}, "help lsb"},
    };
    for (const auto& c : cases) {
        // All cases fail at the same source line, so the trace is what tells them apart: it adds
        // the words of the current case to each failure. PrintToString puts the strings in quotes,
        // which keeps empty words and words with spaces visible.
        SCOPED_TRACE(::testing::PrintToString(c.words));
        // A refusal is turned into a failure with its message, and the loop goes on to the next
        // case. Without the catch the first refused line would end the test and hide the results
        // of those after it.
        try {
            EXPECT_EQ(Summary(Parsed(c.words)), c.summary);
        } catch (const EUsageError& error) {
            ADD_FAILURE() << error.what();
        }
    }
}

// Messages are compared in full, so a changed word in the parser's text needs the same change
// here. Words are read from left to right and the first refusal counts: "--bogus --help" is
// refused, while "--help --bogus" in the test above reads as help.
TEST(ParseArguments, RefusesWithTheMessageThatSaysWhy) {
    // This tail starts with the quote that closes the argument, so its cases leave theirs open:
    // "invalid argument '0x8" + size. The name tail below starts with a space instead, and its
    // cases close the quote themselves.
    const std::string size = "' for '--size': WxH with W and H from 1 to 1024";
    const std::string name =
        " for '--name': a C name: a letter, then letters, digits and single _ between them; not a "
        "keyword";
    // The two size refusals come from different checks. 0x8 and 128x1032 are outside 1 to 1024,
    // although 1032 is 129 times 8. 128x30 is in range but 30 is no multiple of 8, which matters
    // for pages alone. That second check needs the final layout: with adafruit-gfx, a preset of
    // rows, --size=20x30 is refused because --layout pages follows it on the line.
    const struct {
        std::vector<std::string> words;
        std::string message;
    } cases[] = {
        {{}, "missing picture operand"},
        {{"--show"}, "missing COE file operand"},
        {{"--bogus", "--help"}, "unrecognized option '--bogus'"},
        {{"--=x", "a"}, "unrecognized option '--'"},
        {{"--p", "a"},
         "option '--p' is ambiguous; possibilities: '--preview' '--preset' '--pixel' '--palette' "
         "'--progmem' "
         "'--preview-png' '--panel-colour'"},
        {{"a", "--pal"}, "option '--palette' requires an argument"},
        {{"--show", "--format", "u8g2font", "--cell", "5x8", "f.h"},
         "--show can't read a u8g2font font back; glyphs written as a memory (--format mem, c, "
         "...) show with --show --cell WxH"},
        {{"-x", "a"}, "invalid option -- 'x'"},
        {{"-O", "a"}, "invalid option -- 'O'"},
        {{"a", "-o"}, "option requires an argument -- 'o'"},
        {{"a", "--output"}, "option '--output' requires an argument"},
        {{"a", "--thr"}, "option '--threshold' requires an argument"},
        {{"--fit=yes", "a"}, "option '--fit' doesn't allow an argument"},
        {{"-o", "x", "-o", "y", "a"}, "-o given more than once"},
        {{"-o", "x", "a", "b"}, "-o takes one picture only"},
        {{"--preview", "-o", "-", "a"},
         "--preview can't go with -o -: the COE text takes standard output"},
        {{"--frames", "a", "b"}, "--frames needs -o: all pictures go into one memory file"},
        {{"--preview-png", "p.png", "a", "b"},
         "--preview-png takes one picture, or several with --frames"},
        {{"--preview-png", "s", "-o", "s", "a"}, "--preview-png and -o name the same file"},
        {{"--preview-png=-", "a"},
         "invalid argument '-' for '--preview-png': the name of a PNG file"},
        {{"--show", "-o", "x", "m"}, "--show can't be combined with -o or --preview"},
        {{"--show", "--frames", "m"}, "--frames is for converting; --show reads every frame"},
        {{"--show", "--preview-png", "p.png", "m", "n"}, "--preview-png takes one file to show"},
        {{"--show", "--name=logo", "m"},
         "--name is for converting: it names what a C header holds"},
        {{"--size", "0x8", "a"}, "invalid argument '0x8" + size},
        {{"--size=128x30", "a"},
         "--size 128x30: pages are bands of 8 rows, so H is a multiple of 8; --layout rows takes "
         "any height"},
        {{"--preset", "adafruit-gfx", "--size=20x30", "--layout", "pages", "a"},
         "--size 20x30: pages are bands of 8 rows, so H is a multiple of 8; --layout rows takes "
         "any height"},
        {{"--size=128x1032", "a"}, "invalid argument '128x1032" + size},
        {{"--size=128", "a"}, "invalid argument '128" + size},
        {{"--size=x32", "a"}, "invalid argument 'x32" + size},
        {{"--turn", "45", "a"}, "invalid argument '45' for '--turn': 0, 90, 180 or 270"},
        {{"--turn", "090", "a"}, "invalid argument '090' for '--turn': 0, 90, 180 or 270"},
        {{"--pixel", "rgb444", "a"},
         "invalid argument 'rgb444' for '--pixel': mono, grey2, grey4, grey8, rgb332, rgb565, "
         "rgb888, bgr565, bgr888, index1, index2, index4 or index8"},
        {{"--output-dir", "d", "-o", "x", "a"},
         "--output-dir is for one file a picture; -o and --frames name one file"},
        {{"--output-dir", "d", "x/a.png", "a.bmp"},
         "--output-dir would write two memories named a"},
        {{"-", "--frames", "-o", "x", "-"},
         "standard input holds one picture; - is given more than once"},
        {{"-"}, "a picture from standard input needs -o (-o - for standard output)"},
        {{"--preset", "xbm", "--bit-order", "msb", "a"},
         "an XBM file holds rows with the leftmost pixel in bit 0: give --layout rows "
         "--bit-order lsb, or --preset xbm"},
        {{"-o", "x.xbm", "--layout", "pages", "a"},
         "an XBM file holds rows with the leftmost pixel in bit 0: give --layout rows "
         "--bit-order lsb, or --preset xbm"},
        {{"--delays", "a"}, "--delays goes with --frames: one frame has no time"},
        {{"--c-type", "int", "a"},
         "invalid argument 'int' for '--c-type': uint8_t, 'unsigned char' or char"},
        {{"--c-style", "lvgl", "--layout", "pages", "a"}, "--c-style lvgl writes rows, not pages"},
        {{"--c-style", "lvgl", "--bit-order", "lsb", "a"},
         "--c-style lvgl takes a byte's first pixel in bit 7: --bit-order msb"},
        {{"--c-style", "lvgl", "--preset", "sh1106", "--layout", "rows", "a"},
         "--c-style lvgl writes an image as wide as the panel"},
        {{"--c-style", "lvgl", "--lvgl", "8", "--pixel", "grey8", "--lvgl-cf", "L8", "a"},
         "--lvgl-cf L8 can't be made from --pixel grey8 in LVGL 8"},
        {{"--c-style", "lvgl", "--pixel", "bgr565", "a"},
         "LVGL has no colour format for --pixel bgr565"},
        {{"--extern", "a"}, "--lvgl, --lvgl-cf and --extern are for --c-style lvgl"},
        {{"--lvgl", "7", "a"}, "invalid argument '7' for '--lvgl': 8 or 9"},
        {{"--lvgl-cf", "rgb444", "a"},
         "invalid argument 'rgb444' for '--lvgl-cf': I1, I2, I4, I8, L8, A1, A2, A4, A8, RGB565, "
         "RGB565A8, RGB888 or ARGB8888"},
        // An order that has nothing to order is refused, not ignored.
        {{"--pixel", "rgb565", "--bit-order", "lsb", "a"},
         "--bit-order is for pixels narrower than a byte, not --pixel rgb565"},
        {{"--pixel", "grey4", "--byte-order", "little", "a"},
         "--byte-order is for 16- and 24-bit pixels, not --pixel grey4"},
        {{"--byte-order", "le", "a"}, "invalid argument 'le' for '--byte-order': big or little"},
        // A text is one-bit ink: on a grey or colour panel it would be dropped, not drawn.
        {{"--pixel", "grey4", "--text", "Hi", "a.png"},
         "--text draws one-bit ink; it can't go with --pixel grey4"},
        {{"--pixel", "rgb565", "--text", "Hi", "-o", "t.coe"},
         "--text draws one-bit ink; it can't go with --pixel rgb565"},
        {{"--format", "gfxfont", "a"},
         "--format gfxfont is for --glyphs: a font is made of glyphs"},
        {{"--c-type", "char", "--pixel", "rgb565", "a"},
         "--c-type is for arrays of bytes; --pixel rgb565 makes one of uint16_t"},
        {{"--bytes-per-line", "0", "a"},
         "invalid argument '0' for '--bytes-per-line': a whole number from 1 to 1024"},
        {{"--pixel", "rgb565", "--layout", "pages", "a"},
         "--pixel rgb565 lies in rows; it can't go with --layout pages"},
        {{"--preset", "sh1106", "--pixel", "grey4", "a"},
         "--pixel grey4 lies in rows; --preset sh1106 packs pages"},
        {{"--preset", "ssd1306-128x32", "--size", "128x64", "a"},
         "--size 128x64 conflicts with --preset ssd1306-128x32, a 128x32 panel"},
        {{"--preset", "ssd1999", "a"},
         "invalid argument 'ssd1999' for '--preset': a name that --preset list shows"},
        {{"--layout", "columns", "a"}, "invalid argument 'columns' for '--layout': pages or rows"},
        {{"--bit-order", "big", "a"}, "invalid argument 'big' for '--bit-order': lsb or msb"},
        {{"--format", "elf", "a"},
         "invalid argument 'elf' for '--format': coe, mif, mem, hex, bin, c, xbm, gfxfont or "
         "u8g2font"},
        {{"--zoom", "65", "a"}, "invalid argument '65' for '--zoom': a whole number from 1 to 64"},
        {{"--gap", "17", "a"}, "invalid argument '17' for '--gap': a whole number from 0 to 16"},
        {{"--glyphs", "0x20-0x7E", "--glyph-order", "cp437", "--font", "f", "--cell", "8x8",
          "--format", "u8g2font", "-o", "f.h"},
         "--glyph-order is for glyph memories; a font keeps its codes' order"},
        {{"--panel-colour", "#12345", "a"},
         "invalid argument '#12345' for '--panel-colour': white, blue, yellow or #rrggbb"},
        {{"-j", "0", "a"}, "invalid argument '0' for '--jobs': a whole number from 1 to 1024"},
        {{"-jx", "a"}, "invalid argument 'x' for '--jobs': a whole number from 1 to 1024"},
        {{"--threshold", "256", "a"}, "invalid threshold '256': give a whole number from 0 to 255"},
        {{"--threshold=", "a"}, "invalid threshold '': give a whole number from 0 to 255"},
        {{"--background", "grey", "a"}, "invalid background 'grey': give white or black"},
        {{"--dither", "bayer", "a"},
         "invalid dither 'bayer': give floyd-steinberg, atkinson or ordered"},
        {{"--offset", "16", "a"}, "invalid offset '16': give X,Y in pixels, such as 16,8"},
        {{"--offset", "1,2,3", "a"}, "invalid offset '1,2,3': give X,Y in pixels, such as 16,8"},
        // A C name that compiles and is no reserved one.
        {{"--name=int", "a"}, "invalid argument 'int'" + name},
        {{"--name=_logo", "a"}, "invalid argument '_logo'" + name},
        {{"--name=a__b", "a"}, "invalid argument 'a__b'" + name},
        {{"--name=logo_", "a"}, "invalid argument 'logo_'" + name},
        {{"--name=3d", "a"}, "invalid argument '3d'" + name},
        {{"--name=my-logo", "a"}, "invalid argument 'my-logo'" + name},
        {{"--name=", "a"}, "invalid argument ''" + name},
        // An argument is quoted as it came, a "%s" in it too.
        {{"--turn=%s", "a"}, "invalid argument '%s' for '--turn': 0, 90, 180 or 270"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.words));
        try {
            // The result is kept so that a line wrongly accepted can be reported as what it was
            // read as. The failure below is reached when nothing was thrown.
            const TArguments parsed = Parsed(c.words);
            ADD_FAILURE() << "read as " << Summary(parsed);
        } catch (const EUsageError& error) {
            // One side is a std::string, so the comparison is of the characters. With two plain
            // char pointers EXPECT_EQ would compare addresses.
            EXPECT_EQ(error.what(), c.message);
        }
    }
}

// The long names of the help's option rows ("  -o, --output=FILE  ...", "      --preview  ..."),
// in their order.
std::vector<std::string> HelpRowNames(const std::string& help) {
    std::vector<std::string> names;
    // Steps from one line start to the next. The text must end in a newline, as the help does: the
    // last step then lands on help.size() and ends the loop. Without one, find would give npos,
    // and npos + 1 is 0, the first row again.
    for (std::size_t row = 0; row < help.size(); row = help.find('\n', row) + 1) {
        const std::string_view line =
            std::string_view(help).substr(row, help.find('\n', row) - row);
        // Both kinds of row have their "--" in columns 6 and 7, counted from 0: after six spaces,
        // or after "  -o, ". Testing the start first also keeps substr(4, 4) away from empty
        // lines, where it would throw.
        const bool named = line.starts_with("      --") ||
                           (line.starts_with("  -") && line.substr(4, 4) == ", --");
        if (!named) continue;
        // In either form the name begins at column 8. It ends at the first "=" or space, so
        // "output=FILE  write" gives "output" and "preview  ..." gives "preview". The name is
        // copied into the result, which therefore doesn't depend on the help text's lifetime.
        const std::string_view name = line.substr(8);
        names.emplace_back(name.substr(0, name.find_first_of("= ")));
    }
    return names;
}

// An option of the word table read under the command line around it: each of its words is taken
// as its value, and a word outside the table is refused with a text that names every value, so a
// value added to the table can't be missing from what the user is told.
template <typename TValue, typename TRead>
void ExpectEveryWord(const TOptionWords<TValue>& words, TRead read,
                     const std::vector<std::string>& around = {"a.bmp"}) {
    // Puts the option and its word, as two separate words, in front of a fresh copy of the
    // surrounding line. The surroundings supply what some options demand before they are accepted,
    // such as --c-style lvgl for --lvgl.
    const auto line = [&](std::string_view word) {
        std::vector<std::string> all = around;
        all.insert(all.begin(), {"--" + std::string(words.option), std::string(word)});
        return all;
    };
    // Goes through the words and not the values, so two spellings of one value are each parsed and
    // must both read as it.
    for (const TWord<TValue>& known : words.words)
        EXPECT_TRUE(read(Parsed(line(known.word))) == known.value) << known.word;
    // The parsed result is of no interest here; the call has to throw. The failure after it is
    // reached when the unknown word was accepted.
    try {
        Parsed(line("no-such-word"));
        ADD_FAILURE() << words.option << " took a word outside its table";
    } catch (const EUsageError& error) {
        const std::string said = error.what();
        // Each value by its own word; a second spelling ("center") needn't be named.
        for (const TWord<TValue>& known : words.words)
            EXPECT_NE(said.find(words.WordOf(known.value)), std::string::npos) << said;
    }
}

// Each call pairs a word table with a reader for the field its option sets. Words added to a table
// listed here are tested without further work, but a new table needs a call of its own.
TEST(ParseArguments, TakesEveryWordOfTheOptionWordTable) {
    ExpectEveryWord(kLayoutWords, [](const TArguments& a) { return a.packing.layout; });
    ExpectEveryWord(kBitOrderWords, [](const TArguments& a) { return a.packing.bitOrder; });
    ExpectEveryWord(kTurnWords, [](const TArguments& a) { return a.packing.turn; });
    ExpectEveryWord(kPixelWords, [](const TArguments& a) { return a.packing.pixel; });
    // Reading through the optional is fine because the line itself gives --format. The line is one
    // for glyphs because the table includes gfxfont, which is refused without --glyphs.
    ExpectEveryWord(kFormatWords, [](const TArguments& a) { return *a.format; },
                    {"--glyphs", "0x41", "--font", "f.bdf", "--cell", "5x8", "-o", "g.mem"});
    ExpectEveryWord(kCStyleWords, [](const TArguments& a) { return a.c.style; });
    // Byte order is refused for pixels that aren't 16 or 24 bits wide, so the line has to name a
    // pixel such as rgb565; the default mono wouldn't do.
    ExpectEveryWord(kByteOrderWords, [](const TArguments& a) { return a.packing.byteOrder; },
                    {"--pixel", "rgb565", "a.bmp"});
    ExpectEveryWord(kLvglVersionWords, [](const TArguments& a) { return a.c.lvglVersion; },
                    {"--c-style", "lvgl", "a.bmp"});
    // No --pixel is given, so each colour format chooses its own. A fixed pixel could clash with
    // some of the formats, as grey8 does with L8 in LVGL 8.
    ExpectEveryWord(kLvglFormatWords, [](const TArguments& a) { return *a.c.lvglFormat; },
                    {"--c-style", "lvgl", "a.bmp"});
    // The string_view makes this a comparison of characters. It is used up within the same
    // expression as the parsed arguments, which are a temporary and end with it.
    ExpectEveryWord(kCTypeWords, [](const TArguments& a) { return std::string_view(a.c.type); });
    ExpectEveryWord(kScanWords, [](const TArguments& a) { return *a.scan; });
    ExpectEveryWord(kPanelColourWords, [](const TArguments& a) { return a.panelColour; });
    ExpectEveryWord(kBackgroundWords, [](const TArguments& a) { return a.ink.blackBackground; });
    ExpectEveryWord(kDitherWords, [](const TArguments& a) { return a.ink.dither; });
    ExpectEveryWord(kAlignWords, [](const TArguments& a) { return a.fonts.align; },
                    {"--text", "x", "-o", "x.coe"});
}

// A name that came later leaves the abbreviations scripts already use as they were.
TEST(ParseArguments, KeepsTheAbbreviationsOfOlderOptions) {
    // "--pa" begins both --palette and --panel-colour and must still mean the latter, just as
    // "--out" below means --output although --output-dir starts the same way. By contrast "--p" is
    // refused as ambiguous in the test above.
    EXPECT_EQ(Parsed({"--pa", "yellow", "a"}).panelColour, (TRgb{0xFF, 0xD8, 0x00}));
    EXPECT_EQ(Parsed({"--out", "x.coe", "a"}).output, "x.coe");
}

// Options back to words and read again give the same options, for every option of the table.
TEST(ArgumentsOf, GivesWordsThatReadAsTheSameArguments) {
    const TTempDir dir;
    // The palette file is written before any line is parsed, so a parse that opens it finds it,
    // and dir stays in scope for the second parse as well. Its two colours use both notations, "#"
    // with hex digits and plain numbers.
    const std::string palette = dir / "colours.txt";
    WriteText(palette, "#102030\n40,50,60\n");
    // Together these lines must make ArgumentsOf write each long option at least once, so a new
    // option needs a place in one of them. Several give a value that is the usual default but not
    // the one in force: --format xbm alone means turn 0, so --turn 180 beside it has to be written
    // out, or the second parse would read 0. Others hold words that look like options, such as the
    // operand "-odd.png" and the text "-x".
    const std::vector<std::vector<std::string>> lines = {
        {"--pixel", "index4", "--palette", palette, "--dither", "floyd-steinberg", "-o", "i.mem",
         "a"},
        {"--c-style", "lvgl", "--pixel", "index2", "--palette", palette, "--lvgl", "8", "a"},
        {"a.bmp"},
        {"-o", "x.coe", "--preview", "--size", "64x16", "--turn", "90", "--mirror", "a"},
        {"--output-dir", "out", "-j", "3", "--layout", "rows", "--bit-order", "lsb", "a", "b"},
        {"--pixel", "grey4", "--size", "256x64", "--format", "c", "--name", "logo_2", "--c-type",
         "unsigned char", "--progmem", "--bytes-per-line", "3", "a"},
        {"--preset", "sh1106", "--c-style", "arduino", "--format", "mem", "a"},
        {"--preset", "adafruit-gfx", "--layout", "pages", "a"},
        {"--preset", "xbm", "--size", "64x16", "-o", "x.xbm", "a"},
        {"--preset", "lvgl", "--c-style", "plain", "a"},
        {"--pixel", "rgb565", "--byte-order", "little", "a"},
        {"--c-style", "lvgl", "--lvgl", "8", "--lvgl-cf", "A8", "--extern", "a"},
        {"--c-style", "lvgl", "--pixel", "rgb888", "--byte-order", "big", "--turn", "180", "a"},
        {"--pixel", "grey2", "--bit-order", "lsb", "a"},
        {"-o", "x.xbm", "a"},
        {"--preset", "xbm", "--size", "128x32", "a"},
        {"--glyphs", "0x00-0xFF", "--glyph-order", "cp437", "--font", "f.bdf", "--cell", "8x8",
         "-o", "rom.mem"},
        {"--preview-png", "p.png", "--zoom", "1", "--gap", "2", "a"},
        {"--format", "xbm", "--turn", "180", "--size", "16x11", "a"},
        {"--c-style", "lvgl", "--pixel", "rgb888", "--byte-order", "big", "--lvgl", "8", "a"},
        {"--c-style", "lvgl", "--lvgl-cf", "a4", "--extern", "--turn", "180", "a"},
        {"--preset", "lvgl", "--lvgl-cf", "RGB565A8", "a"},
        {"--frames", "--delays", "-o", "all.mem", "--preview-png", "p.png", "--scan", "a0c8",
         "--panel-colour", "#0a10ff", "--zoom", "9", "a", "b"},
        {"--panel-colour", "yellow", "--preview-png", "p.png", "a"},
        {"--threshold", "0", "--background", "black", "--dither", "atkinson", "--invert",
         "--offset", "-16,8", "--max-pixels", "100", "--exif-orientation", "--quiet", "a"},
        {"--frames", "--max-frames", "20", "-o", "all.mem", "a.gif", "b.png"},
        {"--fit", "--dither", "ordered", "-o", "o.coe", "--", "-odd.png"},
        {"--text", "Hi\nthere", "--font", "IPAGothic", "--font-size", "12", "--align", "center",
         "--line-spacing", "14", "--text-at", "-3,40", "-o", "t.coe"},
        {"--text", "-x", "--align", "right", "-o", "-", "p.bmp"},
        {"--glyphs", "0x20-0x7E", "--font", "f.bdf", "--cell", "5x7", "--baseline", "6", "--strict",
         "-o", "f.mem"},
        {"--show", "--glyphs", "0x41-0x5A", "--cell", "5x8", "--preview-png", "s.png", "f.mem"},
        {"--show", "--size", "64x8", "--format", "mif", "-"},
        {"--threshold", "9", "a", "--help"},
        {"--version"},
        {"--preset", "list"},
    };
    std::set<std::string> given;
    for (const std::vector<std::string>& line : lines) {
        const TArguments arguments = Parsed(line);
        // These words needn't equal the line they came from. What counts is that parsing them
        // gives the same arguments.
        const std::vector<std::string> words = ArgumentsOf(arguments);
        std::string shown;
        for (const std::string& word : words) shown += " " + word;
        // Compares the whole TArguments and not its summary, so fields that Summary leaves out are
        // covered too. The words are shown on failure, since they are what was read back.
        EXPECT_TRUE(Parsed(words) == arguments) << shown;
        // Cuts the name out of a long option: in "--size=64x16" the "=" is at 6, so four
        // characters from position 2 give "size". Without "=" the count is huge and substr stops
        // at the end, so "--fit" gives "fit". A bare "--" adds an empty name, which does no harm
        // to the check below. Short forms aren't collected.
        for (const std::string& word : words)
            if (word.starts_with("--")) given.insert(word.substr(2, word.find('=') - 2));
    }
    // Looks from the table's side: an option that no line above caused to be written fails here by
    // name. That is also why --help, --version and --preset list have lines of their own.
    for (const std::string_view option : LongOptionNames())
        EXPECT_TRUE(given.count(std::string(option))) << "--" << option << " is never written";
}

TEST(UsageText, ShowsEveryOptionOfTheTableInItsColumns) {
    const std::string help = UsageText();
    const std::vector<std::string_view> table = LongOptionNames();
    // Comparing the two lists as a whole catches an option without a row, a row without an option
    // and rows in another order than the table's.
    EXPECT_EQ(HelpRowNames(help), std::vector<std::string>(table.begin(), table.end()));
    EXPECT_TRUE(help.starts_with("Usage: oled2coe [OPTION]... PICTURE...\n"));
    // The newline at the front pins the row to the start of a line, and the spaces after the inner
    // one pin the indent of the wrapped part. A change to the wrap width or the columns therefore
    // shows up here.
    EXPECT_NE(help.find("\n  -o, --output=FILE  write the memory file to FILE instead (one "
                        "PICTURE only,\n                       unless --frames)"),
              std::string::npos);
    EXPECT_NE(help.find("\n      --layout=pages|rows  pages: bands of 8 rows, a byte a column "
                        "(default);\n                         rows: row after row"),
              std::string::npos);
    // Spans the end of the exit status text and the start of the examples, so it also fails if
    // something is put between the two sections.
    EXPECT_NE(help.find(" 2  if the command line was wrong.\n\nExamples:\n  oled2coe logo.bmp "),
              std::string::npos);
    // The closing newline is part of the check; HelpRowNames relies on it to stop.
    EXPECT_TRUE(help.ends_with("  oled2coe --show logo.coe\n"));
    // Every preset by its name.
    const std::string presets = help.substr(help.find("\nPresets (--preset list"));
    // The space in front makes the match begin at the start of a name. For lvgl a newline must
    // follow as well, because the same word is also a value of --c-style and could be found in
    // other text.
    for (const TPreset& preset : Presets())
        EXPECT_NE(
            presets.find(" " + std::string(preset.name) + (preset.name == "lvgl" ? "\n" : "")),
            std::string::npos)
            << preset.name;
}

}  // namespace
