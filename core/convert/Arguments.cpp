/*
 * Turns the words of a command line into a checked TArguments, turns such a result back into
 * words, and builds the help and preset texts. One table of options serves both the parser and the
 * help: TParser finds a word's row and calls its handler, which judges the value and stores it in
 * TParse. What depends on other options waits there until the words are read; then the packing is
 * settled over the preset's, the palette is loaded into it, the C style is chosen, and the mode's
 * own check looks at the whole. A refusal is thrown as EUsageError, so a handler or check that
 * returns has accepted what it saw. ArgumentsOf applies the parser's defaulting rules in reverse,
 * so a default changed in PackingGiven has to change in AddPackingWords as well.
 */
#include "core/convert/Arguments.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>

#include "core/Exception.h"
#include "core/PathRule.h"
#include "core/convert/Engine.h"
#include "core/convert/MemoryFile.h"
#include "core/memory/LvglImage.h"
#include "core/memory/PaletteFile.h"
#include "core/text/OptionWords.h"
#include "core/text/Translation.h"

namespace {

// N_ (core/Exception.h) marks a text for the catalogue where it is translated later.

constexpr int kLargestSide = 1024;

// What the option handlers fill in: the arguments, and what is settled only once every word is
// read.
struct TParse {
    // Handlers write here directly when a value means the same whatever else is given. The
    // optionals below hold the values that must first be weighed against the preset, the pixel
    // format or the C style.
    TArguments arguments;
    // What the options gave, over the preset's (or the window's) packing once all are read.
    std::optional<TPanelSize> size;
    // Empty means that the option wasn't given. A plain int holding the default couldn't tell that
    // apart from the same turn asked for by name, and PackingGiven needs the difference: a given
    // turn outranks the preset's and the upright turn of an LVGL image or XBM file, the default
    // doesn't.
    std::optional<int> turn;
    // Can only be switched on. PackingGiven joins it to the preset's mirror with "or", so a preset
    // that mirrors keeps doing so whatever the options say.
    bool mirror = false;
    std::optional<TLayout> layout;
    std::optional<TPixelFormat> pixel;
    std::optional<TBitOrder> bitOrder;  // else the preset's, else the layout's own
    std::optional<TCStyle> cStyle;      // else the preset's
    std::optional<TByteOrder> byteOrder;
    std::optional<TLvglFormat> lvglFormat;  // --lvgl-cf: it chooses the pixel when none is given
    // The version number in arguments.c can't show whether the option was given when it names the
    // default version; CStyleGiven needs to know, to refuse --lvgl under another C style.
    bool lvglVersion = false;               // --lvgl given
    // The name without its dashes, as ChooseMode puts it into its message. Empty until a mode
    // option is read, which is also how ChooseMode knows that there is nothing to conflict with.
    std::string_view modeOption;            // the option that chose the mode, if one did
    bool finished = false;                  // --help or --version: the words after it don't count
};

using THandler = void (*)(TParse& parse, std::string_view argument);

// The parts of the help text, in its order; a section's rows are the table's rows in their order.
enum class THelpSection { General, Panel, Ink, Text };

struct THelpSectionRow {
    THelpSection section;
    const char* title;       // none for the first, which follows the usage lines
    std::size_t textColumn;  // where an option's text starts when its name leaves room
};

// UsageText walks these rows and prints under each the options of that section. A section without
// a row here would leave its options out of the help, though the parser would still take them.
constexpr THelpSectionRow kHelpSections[] = {
    {THelpSection::General, nullptr, 21},
    {THelpSection::Panel, N_("The panel and its memory (for converting and for --show alike):"),
     23},
    {THelpSection::Ink, N_("What counts as ink:"), 23},
    {THelpSection::Text,
     N_("Text and glyph memories (--text with -o or one PICTURE; --glyphs with\n"
        "--font, --cell and -o):"),
     23},
};

// One option: how it is spelled, whether it takes an argument (then its name in the help), where
// the help shows it and what it says there (its lines parted by "\n"), and what it does.
struct TOption {
    // Spelled without the dashes. A new name can make an abbreviation ambiguous that scripts
    // already use, because FindLongOption accepts any beginning that fits one option alone;
    // kAbbreviationsKept is the place to keep such a spelling working.
    std::string_view longName;
    char shortName;                 // 0: none
    std::string_view argumentName;  // empty: the option takes no argument
    THelpSection section;
    // The English text, only marked for the catalogue here; HelpRows translates it and indents its
    // lines, so the text itself holds no leading blanks.
    const char* help;
    // Gets an empty view when the option takes no argument. An option that takes one can receive
    // an empty value too, as from "--font=", so a handler for which emptiness makes no sense has
    // to refuse it itself.
    THandler apply;
};

// ---- Reading the arguments' values.

// A usage text with its %s filled in order, translated.
std::string Filled(std::string_view pattern, std::initializer_list<std::string_view> arguments) {
    // Markers and arguments are used up from left to right. A marker left when the arguments have
    // run out is copied as it stands, and surplus arguments are dropped. Text that is filled in
    // isn't scanned again, so a user's value that contains "%s" appears just as it was typed.
    std::string text;
    auto argument = arguments.begin();
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        if (pattern.substr(at, 2) == "%s" && argument != arguments.end()) {
            text += *argument++;
            // Together with the loop's own step this passes both characters of the marker.
            ++at;
        } else {
            text += pattern[at];
        }
    }
    return text;
}

// Each argument has to convert to a string_view, so numbers are made into strings by the caller
// first. A temporary string is fine as an argument: it lives until the end of the caller's full
// expression, and by then Filled has copied its characters into the result.
template <typename... TText>
std::string Said(const char* pattern, const TText&... arguments) {
    return Filled(Tr(pattern), {std::string_view(arguments)...});
}

// Since this is marked as not returning, callers can write "if (!value) Refuse(...)" and use
// *value on the next line. Making it return would turn those lines into reads of empty optionals.
[[noreturn]] void Refuse(const std::string& message) { throw EUsageError(message); }

// "invalid argument 'x' for '--option': what would do".
[[noreturn]] void RefuseArgument(std::string_view option, std::string_view argument,
                                 const char* expected) {
    // The option comes without its dashes, and `expected` is a text marked with N_ that is
    // translated here. The sentence is put together from separately translated pieces, so their
    // order is the same in each language.
    Refuse(std::string(Tr("invalid argument")) + " '" + std::string(argument) + "' " + Tr("for") +
           " '--" + std::string(option) + "': " + Tr(expected));
}

// A whole decimal number in [low, high], all of the text, or nothing.
std::optional<int> NumberIn(std::string_view text, int low, int high) {
    // from_chars accepts a minus sign but neither a plus nor leading blanks, and it stops at the
    // first character that doesn't belong to the number. Comparing `end` with the end of the text
    // therefore refuses "12px", which would otherwise pass as 12. A number too large for an int is
    // reported through `fault`, so the range test sees only real values.
    int value = 0;
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (fault != std::errc{} || end != text.data() + text.size() || text.empty() || value < low ||
        value > high)
        return std::nullopt;
    return value;
}

// The mode options: one mode a command line.
void ChooseMode(TParse& parse, TMode mode, std::string_view option) {
    // Both halves are needed for a conflict: an earlier mode option, and a different mode. Giving
    // the same one twice, as in "--show --show", passes.
    if (!parse.modeOption.empty() && parse.arguments.mode != mode)
        Refuse(Said("--%s can't be combined with --%s", option, parse.modeOption));
    parse.arguments.mode = mode;
    parse.modeOption = option;
}

// Sets the mode without going through ChooseMode, so "--show --help" is no conflict. The flag
// stops TParser's loops, and Parse then returns before it settles the packing or runs a mode's
// check; that is why "--help" alone isn't refused for a missing picture. Values that stand before
// it have already been judged by their handlers.
void Finish(TParse& parse, TMode mode) {
    parse.arguments.mode = mode;
    parse.finished = true;
}

// ---- The handlers; each refusal names the value and what would do.

void ApplyOutput(TParse& parse, std::string_view argument) {
    // A second -o is refused, whereas a repeated --size or --turn simply replaces the earlier
    // value.
    if (parse.arguments.output) Refuse(Tr("-o given more than once"));
    parse.arguments.output = argument;
}

void ApplyOutputDir(TParse& parse, std::string_view argument) {
    // Standard output can't serve as a folder, so "-" is refused here together with the empty
    // name.
    if (argument.empty() || argument == kStandardStream)
        RefuseArgument("output-dir", argument, N_("the name of a folder"));
    parse.arguments.outputDir = argument;
}

void ApplyJobs(TParse& parse, std::string_view argument) {
    const std::optional<unsigned> workers = WorkersNamed(argument);
    if (!workers) RefuseArgument("jobs", argument, N_("a whole number from 1 to 1024"));
    parse.arguments.jobs = *workers;
}

void ApplySize(TParse& parse, std::string_view argument) {
    // Without an "x" the first substr takes the whole text and the height stays empty, so "128" is
    // refused. "128x32" splits at index 3 into 128 and 32; in "128x32x8" the second part is
    // "32x8", which isn't a whole number. Whether the height suits pages can't be judged yet,
    // because --layout may still follow; PackingGiven does that.
    const auto times = argument.find('x');
    const auto width = NumberIn(argument.substr(0, times), 1, kLargestSide);
    const auto height = times == std::string_view::npos
                            ? std::nullopt
                            : NumberIn(argument.substr(times + 1), 1, kLargestSide);
    if (!width || !height) RefuseArgument("size", argument, N_("WxH with W and H from 1 to 1024"));
    parse.size = TPanelSize{*width, *height};
}

// The value of a word-table option, or the refusal naming what would do.
template <typename TValue>
TValue WordGiven(const TOptionWords<TValue>& words, std::string_view argument,
                 const char* expected) {
    // The table supplies the option's name for the refusal, but the list of accepted words is
    // written out by each caller. A word added to a table therefore has to be added to its
    // handler's text, and to the option's help, by hand.
    const std::optional<TValue> value = words.Named(argument);
    if (!value) RefuseArgument(words.option, argument, expected);
    return *value;
}

void ApplyTurn(TParse& parse, std::string_view argument) {
    parse.turn = WordGiven(kTurnWords, argument, N_("0, 90, 180 or 270"));
}

void ApplyLayout(TParse& parse, std::string_view argument) {
    parse.layout = WordGiven(kLayoutWords, argument, N_("pages or rows"));
}

void ApplyPixel(TParse& parse, std::string_view argument) {
    parse.pixel = WordGiven(kPixelWords, argument,
                            N_("mono, grey2, grey4, grey8, rgb332, rgb565, rgb888, bgr565, "
                               "bgr888, index1, index2, index4 or index8"));
}

// Keeps just the name. How many colours the file may hold depends on the pixel format, which can
// still change with a later word, so LoadPalette reads it after PackingGiven.
void ApplyPalette(TParse& parse, std::string_view argument) {
    if (argument.empty() || argument == kStandardStream)
        RefuseArgument("palette", argument, N_("the name of a palette file"));
    parse.arguments.palette = argument;
}

void ApplyByteOrder(TParse& parse, std::string_view argument) {
    parse.byteOrder = WordGiven(kByteOrderWords, argument, N_("big or little"));
}

void ApplyLvgl(TParse& parse, std::string_view argument) {
    parse.arguments.c.lvglVersion = WordGiven(kLvglVersionWords, argument, N_("8 or 9"));
    parse.lvglVersion = true;
}

// Waits in TParse because it plays two parts later: PackingGiven takes the pixel format from it
// when --pixel is absent, and CheckLvglPacking tests the two against each other when both are
// given.
void ApplyLvglFormat(TParse& parse, std::string_view argument) {
    parse.lvglFormat = WordGiven(kLvglFormatWords, argument,
                                 N_("I1, I2, I4, I8, L8, A1, A2, A4, A8, RGB565, RGB565A8, RGB888 "
                                    "or ARGB8888"));
}

// Remembers which preset was named and applies nothing yet. That makes the order on the command
// line irrelevant: "--turn 0 --preset NAME" and "--preset NAME --turn 0" both end with a turn of
// 0. The word "list" is no preset but ends the reading as --help does.
void ApplyPreset(TParse& parse, std::string_view argument) {
    if (argument == "list") return Finish(parse, TMode::Presets);
    parse.arguments.preset = PresetNamed(argument);
    if (!parse.arguments.preset)
        RefuseArgument("preset", argument, N_("a name that --preset list shows"));
}

void ApplyBitOrder(TParse& parse, std::string_view argument) {
    parse.bitOrder = WordGiven(kBitOrderWords, argument, N_("lsb or msb"));
}

void ApplyFormat(TParse& parse, std::string_view argument) {
    parse.arguments.format = WordGiven(kFormatWords, argument,
                                       N_("coe, mif, mem, hex, bin, c, xbm, gfxfont or u8g2font"));
}

void ApplyName(TParse& parse, std::string_view argument) {
    if (!IsPlainIdentifier(argument)) {
        RefuseArgument("name", argument,
                       N_("a C name: a letter, then letters, digits and single _ between "
                          "them; not a keyword"));
    }
    parse.arguments.name = argument;
}

void ApplyCStyle(TParse& parse, std::string_view argument) {
    parse.cStyle = WordGiven(kCStyleWords, argument, N_("plain, arduino or lvgl"));
}

// Whether a type may be chosen at all depends on the pixel format, so CStyleGiven refuses it for
// 16-bit pixels once the packing is known.
void ApplyCType(TParse& parse, std::string_view argument) {
    parse.arguments.c.type =
        WordGiven(kCTypeWords, argument, N_("uint8_t, 'unsigned char' or char"));
}

void ApplyBytesPerLine(TParse& parse, std::string_view argument) {
    const auto count = NumberIn(argument, 1, 1024);
    if (!count) RefuseArgument("bytes-per-line", argument, N_("a whole number from 1 to 1024"));
    parse.arguments.c.valuesALine = *count;
}

void ApplyPreviewPng(TParse& parse, std::string_view argument) {
    if (argument.empty() || argument == kStandardStream)
        RefuseArgument("preview-png", argument, N_("the name of a PNG file"));
    parse.arguments.previewPng = argument;
}

void ApplyPanelColour(TParse& parse, std::string_view argument) {
    const auto colour = PanelColourNamed(argument);
    if (!colour) RefuseArgument("panel-colour", argument, N_("white, blue, yellow or #rrggbb"));
    parse.arguments.panelColour = *colour;
}

void ApplyZoom(TParse& parse, std::string_view argument) {
    const auto zoom = NumberIn(argument, 1, kLargestZoom);
    if (!zoom) RefuseArgument("zoom", argument, N_("a whole number from 1 to 64"));
    parse.arguments.zoom = *zoom;
}

// The value is stored before it is tested, which does no harm: a refusal throws, and the
// half-filled parse is dropped with it. The field stays an optional because a gap of 0 has to
// differ from no gap given.
void ApplyGap(TParse& parse, std::string_view argument) {
    parse.arguments.gap = NumberIn(argument, 0, 16);
    if (!parse.arguments.gap) RefuseArgument("gap", argument, N_("a whole number from 0 to 16"));
}

void ApplyScan(TParse& parse, std::string_view argument) {
    parse.arguments.scan = WordGiven(kScanWords, argument, N_("A1C8, A0C0, A0C8 or A1C0"));
}

void ApplyMaxPixels(TParse& parse, std::string_view argument) {
    // Read as an unsigned 64-bit number, so a minus sign is already a fault in from_chars, and a
    // value beyond 32 bits is still read correctly before the limit refuses it. The refusal spells
    // the upper limit out in digits, so its text has to follow kPicturePixelLimit.
    std::uint64_t value = 0;
    const auto [end, fault] =
        std::from_chars(argument.data(), argument.data() + argument.size(), value);
    if (fault != std::errc{} || end != argument.data() + argument.size() || argument.empty() ||
        value < 1 || value > kPicturePixelLimit)
        RefuseArgument("max-pixels", argument, N_("a whole number from 1 to 268435456"));
    parse.arguments.maxPixels = value;
}

void ApplyMaxFrames(TParse& parse, std::string_view argument) {
    const auto value = NumberIn(argument, 1, 1000000);
    if (!value) RefuseArgument("max-frames", argument, N_("a whole number from 1 to 1000000"));
    parse.arguments.maxFrames = *value;
}

void ApplyThreshold(TParse& parse, std::string_view argument) {
    // The optional itself is stored, as 0 is a level like any other: no brightness is below it, so
    // it yields no ink. An empty one means that no level was given, which lets Parse take the
    // preset's.
    const auto level = NumberIn(argument, 0, 255);
    if (!level) Refuse(Said("invalid threshold '%s': give a whole number from 0 to 255", argument));
    parse.arguments.ink.threshold = level;
}

void ApplyBackground(TParse& parse, std::string_view argument) {
    // The table's value is itself a bool, true for black. "!black" below asks whether the word was
    // found, and "*black" which colour it named; testing the wrong one would refuse a colour or
    // accept any word.
    const auto black = kBackgroundWords.Named(argument);
    if (!black) Refuse(Said("invalid background '%s': give white or black", argument));
    parse.arguments.ink.blackBackground = *black;
}

void ApplyDither(TParse& parse, std::string_view argument) {
    const auto dither = kDitherWords.Named(argument);
    if (!dither)
        Refuse(Said("invalid dither '%s': give floyd-steinberg, atkinson or ordered", argument));
    parse.arguments.ink.dither = *dither;
}

void ApplyOffset(TParse& parse, std::string_view argument) {
    // 1048576 pixels each way, so that an offset plus a panel side of at most 1024 stays far
    // within an int.
    constexpr int kFarthest = 1 << 20;
    const auto comma = argument.find(',');
    const auto x = NumberIn(argument.substr(0, comma), -kFarthest, kFarthest);
    const auto y = comma == std::string_view::npos
                       ? std::nullopt
                       : NumberIn(argument.substr(comma + 1), -kFarthest, kFarthest);
    if (!x || !y) Refuse(Said("invalid offset '%s': give X,Y in pixels, such as 16,8", argument));
    parse.arguments.ink.offsetX = *x;
    parse.arguments.ink.offsetY = *y;
}

// "X,Y" or "WxH" as two whole numbers in [low, high].
std::optional<std::pair<int, int>> PairOf(std::string_view text, char between, int low, int high) {
    // Splits at the first separator, so "8x16" gives 8 and 16, while "8x16x2" fails because "16x2"
    // isn't a whole number. A missing separator, a malformed number and one out of range all come
    // back as an empty result; the callers refuse it, each with its own wording.
    const auto at = text.find(between);
    if (at == std::string_view::npos) return std::nullopt;
    const auto first = NumberIn(text.substr(0, at), low, high);
    const auto second = NumberIn(text.substr(at + 1), low, high);
    if (!first || !second) return std::nullopt;
    return std::pair{*first, *second};
}

constexpr int kLargestPixels = 1024;
constexpr int kLargestCell = 256;

// The field is a plain string whose emptiness means that --font wasn't given, and CheckGlyphs,
// CheckShow and ArgumentsOf all test it that way. An empty name must therefore not get in.
void ApplyFont(TParse& parse, std::string_view argument) {
    if (argument.empty()) RefuseArgument("font", argument, N_("a font name or a font file"));
    parse.arguments.fonts.font = argument;
}

void ApplyFontSize(TParse& parse, std::string_view argument) {
    parse.arguments.fonts.fontSize = NumberIn(argument, 1, kLargestPixels);
    if (!parse.arguments.fonts.fontSize)
        RefuseArgument("font-size", argument, N_("a whole number of pixels from 1 to 1024"));
}

void ApplyAlign(TParse& parse, std::string_view argument) {
    parse.arguments.fonts.align = WordGiven(kAlignWords, argument, N_("left, centre or right"));
}

void ApplyLineSpacing(TParse& parse, std::string_view argument) {
    parse.arguments.fonts.lineSpacing = NumberIn(argument, 1, kLargestPixels);
    if (!parse.arguments.fonts.lineSpacing)
        RefuseArgument("line-spacing", argument, N_("a whole number of pixels from 1 to 1024"));
}

// The range reaches from -4096 to 4096 on both axes, so text may begin to the left of the panel or
// above it.
void ApplyTextAt(TParse& parse, std::string_view argument) {
    parse.arguments.fonts.textAt = PairOf(argument, ',', -4 * kLargestPixels, 4 * kLargestPixels);
    if (!parse.arguments.fonts.textAt)
        RefuseArgument("text-at", argument, N_("X,Y in pixels, such as 0,16"));
}

// Only emptiness is judged here. The same words serve two modes: they name what to draw into a
// glyph memory, or under --show the codes of the cells that are read, and the mode isn't certain
// until the last word.
void ApplyGlyphs(TParse& parse, std::string_view argument) {
    if (argument.empty())
        RefuseArgument("glyphs", argument, N_("ranges such as 0x20-0x7E, or a file"));
    parse.arguments.fonts.glyphs = argument;
}

void ApplyGlyphOrder(TParse& parse, std::string_view argument) {
    if (argument.empty())
        RefuseArgument("glyph-order", argument, N_("cp437, jisx0201 or a file of the characters"));
    parse.arguments.fonts.glyphOrder = argument;
}

void ApplyCell(TParse& parse, std::string_view argument) {
    parse.arguments.fonts.cell = PairOf(argument, 'x', 1, kLargestCell);
    if (!parse.arguments.fonts.cell)
        RefuseArgument("cell", argument, N_("WxH with W and H from 1 to 256"));
}

void ApplyBaseline(TParse& parse, std::string_view argument) {
    parse.arguments.fonts.baseline = NumberIn(argument, 0, kLargestCell);
    if (!parse.arguments.fonts.baseline)
        RefuseArgument("baseline", argument, N_("a whole number of rows from 0 to 256"));
}

// ---- The options, in the order the help text shows them. An option is a row and its handler; a
// mode is also a TMode, chosen by its option's handler through ChooseMode, a row in kModeChecks
// and its case in the program's dispatch.

constexpr TOption kOptions[] = {
    {"output", 'o', "FILE", THelpSection::General,
     N_("write the memory file to FILE instead (one PICTURE only,\n"
        "unless --frames); with FILE -, write to standard output"),
     ApplyOutput},
    {"output-dir", 0, "DIR", THelpSection::General,
     N_("write each memory file into the folder DIR, named as\n"
        "it would be beside its picture"),
     ApplyOutputDir},
    {"preview",
     0,
     {},
     THelpSection::General,
     N_("also print the converted frames as the memory holds\n"
        "them: address 0 at the top left (--scan: as a module\n"
        "shows them)"),
     [](TParse& parse, std::string_view) { parse.arguments.preview = true; }},
    {"jobs", 'j', "N", THelpSection::General,
     N_("convert with N workers at once (default: one per\n"
        "processor, at most 8); paths and messages still come\n"
        "in the order of the pictures; -j 1 takes one at a time"),
     ApplyJobs},
    {"show",
     0,
     {},
     THelpSection::General,
     N_("check each MEMORY-FILE and print the frames it holds;\n"
        "MEMORY-FILE - is standard input"),
     [](TParse& parse, std::string_view) { ChooseMode(parse, TMode::Show, "show"); }},
    {"help",
     0,
     {},
     THelpSection::General,
     N_("display this help and exit"),
     [](TParse& parse, std::string_view) { Finish(parse, TMode::Help); }},
    {"version",
     0,
     {},
     THelpSection::General,
     N_("output version information and exit"),
     [](TParse& parse, std::string_view) { Finish(parse, TMode::Version); }},

    {"size", 0, "WxH", THelpSection::Panel,
     N_("the panel: W and H from 1 to 1024, H a multiple of 8\n"
        "for pages (default 128x32)"),
     ApplySize},
    {"preset", 0, "NAME", THelpSection::Panel,
     N_("a controller's or a drawing library's size, turn,\n"
        "layout, bit order and format (--preset list shows\n"
        "them); the options given beside it win, but for --size"),
     ApplyPreset},
    {"turn", 0, "0|90|180|270", THelpSection::Panel,
     N_("turn the picture clockwise before packing (default\n"
        "180); at 90 and 270 a picture H wide and W high\n"
        "fills the panel"),
     ApplyTurn},
    {"mirror",
     0,
     {},
     THelpSection::Panel,
     N_("mirror it left to right after the turn"),
     [](TParse& parse, std::string_view) { parse.mirror = true; }},
    {"layout", 0, "pages|rows", THelpSection::Panel,
     N_("pages: bands of 8 rows, a byte a column (default);\n"
        "rows: row after row, 8 pixels a byte"),
     ApplyLayout},
    {"pixel", 0, "FORMAT", THelpSection::Panel,
     N_("mono (default), grey2, grey4, grey8, rgb332, rgb565,\n"
        "rgb888, bgr565, bgr888, or index1, index2, index4 and\n"
        "index8 (into --palette): in rows, each row from a\n"
        "byte's start, narrow pixels from the bit order's end\n"
        "of a byte (grey4: two a byte, high nibble first), 16\n"
        "and 24 bits in the byte order"),
     ApplyPixel},
    {"palette", 0, "FILE", THelpSection::Panel,
     N_("the colours of --pixel indexN, each pixel the nearest:\n"
        "a GIF's or PNG's own palette, or a text of one colour\n"
        "a line (#rrggbb, 0xrrggbb or R,G,B; ';' starts a\n"
        "comment); default the depth's greys; written beside\n"
        "the memory as NAME_palette.EXT (a C array in C)"),
     ApplyPalette},
    {"bit-order", 0, "lsb|msb", THelpSection::Panel,
     N_("the bit of a byte's first pixel: 0 (lsb, default\n"
        "for pages) or 7 (msb, default for rows)"),
     ApplyBitOrder},
    {"byte-order", 0, "big|little", THelpSection::Panel,
     N_("the bytes of a 16- or 24-bit pixel: high byte first\n"
        "(big, default) or low byte first (little, default\n"
        "for --c-style lvgl)"),
     ApplyByteOrder},
    {"format", 0, "FORMAT", THelpSection::Panel,
     N_("coe, mif, mem ($readmemh), hex (Intel HEX), bin, c\n"
        "(a C header) or xbm (rows, lsb); default from the\n"
        "extension of -o (.coe .mif .mem .hex .bin .h .xbm),\n"
        "else the preset's, else coe; for --glyphs also\n"
        "gfxfont (Adafruit GFX) and u8g2font (u8g2)"),
     ApplyFormat},
    {"name", 0, "NAME", THelpSection::Panel,
     N_("the C header's array and the start of its macros'\n"
        "names (default: from the file's name)"),
     ApplyName},
    {"c-style", 0, "STYLE", THelpSection::Panel,
     N_("the C header's: plain (default: static const arrays),\n"
        "arduino (const uint8_t in PROGMEM where there is one)\n"
        "or lvgl (an LVGL image descriptor in the colour format\n"
        "of --pixel; ink is the lit colour)"),
     ApplyCStyle},
    {"lvgl", 0, "8|9", THelpSection::Panel,
     N_("the LVGL version whose descriptor lvgl writes:\n"
        "lv_image_dsc_t (9, default) or lv_img_dsc_t (8)"),
     ApplyLvgl},
    {"lvgl-cf", 0, "CF", THelpSection::Panel,
     N_("LVGL's colour format instead of the pixel's own: I1,\n"
        "I2, I4, I8, L8, A1, A2, A4, A8, RGB565, RGB565A8, RGB888\n"
        "or ARGB8888 (sets --pixel when none is given)"),
     ApplyLvglFormat},
    {"extern",
     0,
     {},
     THelpSection::Panel,
     N_("define the lvgl descriptor for other files to declare\n"
        "(LV_IMAGE_DECLARE) instead of static in each file"),
     [](TParse& parse, std::string_view) { parse.arguments.c.external = true; }},
    {"c-type", 0, "TYPE", THelpSection::Panel,
     N_("the C array's type: uint8_t, 'unsigned char' (default)\n"
        "or char (16-bit pixels are uint16_t)"),
     ApplyCType},
    {"progmem",
     0,
     {},
     THelpSection::Panel,
     N_("put the C array in PROGMEM (AVR, ESP), as arduino does;\n"
        "an XBM file's bits const in PROGMEM, for u8g2's drawXBMP"),
     [](TParse& parse, std::string_view) { parse.arguments.c.progmem = true; }},
    {"bytes-per-line", 0, "N", THelpSection::Panel, N_("the C array's values a line (default 16)"),
     ApplyBytesPerLine},
    {"frames",
     0,
     {},
     THelpSection::Panel,
     N_("every PICTURE (every frame of an animation) into one\n"
        "memory, one frame after another; needs -o"),
     [](TParse& parse, std::string_view) { parse.arguments.frames = true; }},
    {"delays",
     0,
     {},
     THelpSection::Panel,
     N_("with --frames: each frame's time from the animation\n"
        "(GIF, APNG), a comment per frame (COE, MIF, mem) and a\n"
        "C array NAME_delays in milliseconds"),
     [](TParse& parse, std::string_view) { parse.arguments.delays = true; }},
    {"preview-png", 0, "FILE", THelpSection::Panel,
     N_("also write a PNG picture of the frames lit as in\n"
        "--preview: the memory in address order, or with --scan\n"
        "as a module shows them"),
     ApplyPreviewPng},
    {"scan", 0, "INIT", THelpSection::Panel,
     N_("the previews as a module with that init sequence shows\n"
        "the memory: A1C8, A0C0, A0C8 or A1C0 (segment remap\n"
        "A0/A1, COM scan C0/C8; a module upright under A1C8)"),
     ApplyScan},
    {"panel-colour", 0, "COLOUR", THelpSection::Panel,
     N_("white (default), blue, yellow or #rrggbb"), ApplyPanelColour},
    {"zoom", 0, "N", THelpSection::Panel, N_("each pixel an N x N square in the PNG (default 4)"),
     ApplyZoom},
    {"gap", 0, "N", THelpSection::Panel,
     N_("the dark pixels between the PNG's squares (default 1;\n"
        "0 at --zoom 1, one pixel a pixel)"),
     ApplyGap},

    {"threshold", 0, "N", THelpSection::Ink,
     N_("ink where the brightness 0.299 R + 0.587 G + 0.114 B\n"
        "is below N (0 to 255)"),
     ApplyThreshold},
    {"background", 0, "white|black", THelpSection::Ink,
     N_("what transparent pixels are composited onto,\n"
        "and what lies beyond the picture's edges under\n"
        "--threshold, --dither and --fit (default white)"),
     ApplyBackground},
    {"dither", 0, "floyd-steinberg|atkinson|ordered", THelpSection::Ink,
     N_("spread grey into dots\n"
        "(ordered: 8x8 Bayer); the level is --threshold, or 128"),
     ApplyDither},
    {"invert",
     0,
     {},
     THelpSection::Ink,
     N_("swap ink and blank, for designs drawn white on black"),
     [](TParse& parse, std::string_view) { parse.arguments.ink.invert = true; }},
    {"offset", 0, "X,Y", THelpSection::Ink,
     N_("take the panel's region from (X, Y) instead of (0, 0)"), ApplyOffset},
    {"fit",
     0,
     {},
     THelpSection::Ink,
     N_("scale the whole picture to fit, keeping its aspect\n"
        "ratio, centred on the background"),
     [](TParse& parse, std::string_view) { parse.arguments.ink.fit = true; }},
    {"max-pixels", 0, "N", THelpSection::Ink,
     N_("refuse pictures of more than N pixels (default 40000000)"), ApplyMaxPixels},
    {"max-frames", 0, "N", THelpSection::Ink,
     N_("with --frames: refuse animations of more than N frames\n"
        "(default 1000)"),
     ApplyMaxFrames},
    {"exif-orientation",
     0,
     {},
     THelpSection::Ink,
     N_("turn a JPEG as its EXIF orientation says (default:\n"
        "as stored)"),
     [](TParse& parse, std::string_view) { parse.arguments.exifOrientation = true; }},
    {"quiet",
     0,
     {},
     THelpSection::Ink,
     N_("print nothing on success: no warnings, no paths"),
     [](TParse& parse, std::string_view) { parse.arguments.ink.quiet = true; }},

    {"text", 0, "STRING", THelpSection::Text,
     N_("draw STRING onto the panel (\\n between lines), alone\n"
        "or over PICTURE; packed and written as a picture is;\n"
        "--threshold=N draws anti-aliased glyphs, ink where\n"
        "255 - coverage < N (default: crisp glyphs)"),
     [](TParse& parse, std::string_view argument) { parse.arguments.fonts.text = argument; }},
    {"font", 0, "FONT", THelpSection::Text,
     N_("a font name fontconfig knows, or a font file (TrueType,\n"
        "OpenType, BDF, PCF); default sans-serif; what it\n"
        "lacks comes from other installed fonts"),
     ApplyFont},
    {"font-size", 0, "PX", THelpSection::Text,
     N_("the em in pixels (default: the largest whose lines fit\n"
        "the panel's height and width)"),
     ApplyFontSize},
    {"align", 0, "left|centre|right", THelpSection::Text,
     N_("each line within the panel (default left)"), ApplyAlign},
    {"line-spacing", 0, "N", THelpSection::Text, N_("N pixels from one baseline to the next"),
     ApplyLineSpacing},
    {"text-at", 0, "X,Y", THelpSection::Text, N_("the text's top-left (default 0,0)"), ApplyTextAt},
    {"glyphs", 0, "RANGES", THelpSection::Text,
     N_("a glyph memory: one cell a character, in code order;\n"
        "RANGES such as 0x20-0x7E,0xA5, or a file of the\n"
        "characters (UTF-8); with --show, the cells' codes"),
     ApplyGlyphs},
    {"glyph-order", 0, "ORDER", THelpSection::Text,
     N_("the cells in a ROM's order: cp437, jisx0201 or a file\n"
        "of the characters in order; --glyphs then names the\n"
        "positions (0x00-0xFF), not codes"),
     ApplyGlyphOrder},
    {"cell", 0, "WxH", THelpSection::Text,
     N_("the cell of each glyph, 1 to 256 pixels a side;\n"
        "--layout and --bit-order pack it (pages pad H to\n"
        "whole bands of 8); with --show, read glyph cells"),
     ApplyCell},
    {"baseline", 0, "N", THelpSection::Text,
     N_("the baseline N rows below the cell's top (default:\n"
        "the font's ascender)"),
     ApplyBaseline},
    {"strict",
     0,
     {},
     THelpSection::Text,
     N_("refuse glyphs the cell cuts off instead of warning"),
     [](TParse& parse, std::string_view) { parse.arguments.fonts.strict = true; }},
};

// ---- What each mode needs of the whole command line.

// The text's options go with --text only, and the glyph cells' with a glyph memory only.
void CheckTextOptions(const TTextOptions& text) {
    // By the time a conversion is checked, Parse has already turned a line with --glyphs into the
    // Glyphs mode. A cell option found here thus stands without --glyphs and would have nothing to
    // act on, whether or not --text is given.
    if (text.cell || text.baseline || text.strict)
        Refuse(Tr("--cell, --baseline and --strict are for --glyphs"));
    if (!text.text && text.Any())
        Refuse(Tr("--font, --font-size, --align, --line-spacing and --text-at need --text"));
}

// The text alone (an empty operand stands for the picture it has not), or over one picture.
void CheckText(TArguments& arguments) {
    // Changes the arguments as well as testing them. With a picture there is a file name from
    // which the output's can be formed, so the function returns early; without one -o must supply
    // it. The empty operand added at the end makes text alone count as one picture in the tests
    // that follow, and ArgumentsOf leaves it out again.
    if (arguments.operands.size() > 1) Refuse(Tr("--text takes one picture at most"));
    if (!arguments.operands.empty()) return;
    if (!arguments.output) Refuse(Tr("--text without a picture needs -o"));
    if (arguments.frames) Refuse(Tr("--frames needs pictures"));
    arguments.operands.emplace_back();
}

// Stops at the first conflict, so the user is told of one at a time. Several tests read
// arguments.packing, which makes sense only after PackingGiven has filled it.
void CheckConvert(TArguments& arguments) {
    CheckTextOptions(arguments.fonts);
    // Has to come before the next test: for text alone it adds the operand whose absence would be
    // refused there.
    if (arguments.fonts.text) CheckText(arguments);
    if (arguments.operands.empty()) Refuse(Tr("missing picture operand"));
    if (arguments.delays && !arguments.frames)
        Refuse(Tr("--delays goes with --frames: one frame has no time"));
    if (arguments.frames && !arguments.output)
        Refuse(Tr("--frames needs -o: all pictures go into one memory file"));
    if (arguments.output && arguments.operands.size() > 1 && !arguments.frames)
        Refuse(Tr("-o takes one picture only"));
    // Two optionals are compared here. With no -o the comparison is false, and the first half of
    // the condition keeps two absent names from counting as equal.
    if (arguments.previewPng && arguments.previewPng == arguments.output)
        Refuse(Tr("--preview-png and -o name the same file"));
    if (arguments.previewPng && arguments.operands.size() > 1 && !arguments.frames)
        Refuse(Tr("--preview-png takes one picture, or several with --frames"));
    // An optional compared with a plain value is false when it is empty, so this asks in one step
    // whether -o was given and whether it is "-".
    if (arguments.output == kStandardStream && arguments.preview)
        Refuse(Tr("--preview can't go with -o -: the COE text takes standard output"));
    if (arguments.output == kStandardStream &&
        WritesPaletteFile(arguments, OutputFormat(arguments)))
        Refuse(
            Tr("--pixel indexN writes its palette into a second file beside the memory; -o - "
               "has none (--format c holds both)"));
    const TPacking& packing = arguments.packing;
    if (IsFontFormat(OutputFormat(arguments)))
        Refuse(Said("--format %s is for --glyphs: a font is made of glyphs",
                    kFormatWords.WordOf(OutputFormat(arguments))));
    // Without a preset PackingGiven has already chosen rows and the low bit first for XBM, so this
    // is reached when an option or a preset says otherwise, for example a preset that packs pages
    // beside "--format xbm". A memory wider than the panel is refused too, since each row would
    // carry columns that aren't part of the picture.
    if (OutputFormat(arguments) == TFormat::Xbm &&
        (packing.layout != TLayout::Rows || packing.bitOrder != TBitOrder::Lsb ||
         packing.pixel != TPixelFormat::Mono || packing.MemoryWidth() != packing.width))
        Refuse(
            Tr("an XBM file holds rows with the leftmost pixel in bit 0: give --layout rows "
               "--bit-order lsb, or --preset xbm"));
    // The text is drawn as ink, over the ink rule's frame; the grey and colour paths have none.
    if (arguments.fonts.text && packing.pixel != TPixelFormat::Mono)
        Refuse(Said("--text draws one-bit ink; it can't go with --pixel %s",
                    PixelFormatName(packing.pixel)));
    if (arguments.outputDir && (arguments.output || arguments.frames))
        Refuse(Tr("--output-dir is for one file a picture; -o and --frames name one file"));
    // Standard input can be read through once, and it has no file name from which the output's
    // could be formed; the two refusals below follow from that.
    const auto piped = std::count(arguments.operands.begin(), arguments.operands.end(),
                                  std::string(kStandardStream));
    if (piped > 1) Refuse(Tr("standard input holds one picture; - is given more than once"));
    if (piped == 1 && !arguments.output)
        Refuse(Tr("a picture from standard input needs -o (-o - for standard output)"));
    // Inside one folder the memories are told apart by stem alone. "a/logo.png" and "b/logo.bmp"
    // would both be written under the name logo, and the second would replace the first, so each
    // stem is compared with those before it, ahead of any conversion.
    if (arguments.outputDir) {
        std::vector<std::string_view> names;
        for (const std::string& picture : arguments.operands) {
            const std::string_view file = ExtractFileName(picture);
            // The last dot counts, so "logo.big.png" has the stem "logo.big". Without a dot rfind
            // gives npos and the whole name is the stem.
            const std::string_view stem = file.substr(0, file.rfind('.'));
            for (const std::string_view seen : names)
                if (seen == stem)
                    Refuse(Said("--output-dir would write two memories named %s", stem));
            names.push_back(stem);
        }
    }
}

// The packing options are accepted, because a memory file can be read only with the packing it was
// written in; what is refused is what draws or writes. --cell is allowed although it belongs to
// glyph memories: it makes --show read the file as cells, and --glyphs then names their codes,
// which is why the latter needs the former.
void CheckShow(TArguments& arguments) {
    const TTextOptions& text = arguments.fonts;
    if (text.text || !text.font.empty() || text.fontSize || text.strict || text.baseline)
        Refuse(
            Tr("--show reads memory files: no --text, --font, --font-size, --baseline or "
               "--strict"));
    if (text.glyphs && !text.cell) Refuse(Tr("--show --glyphs needs --cell WxH"));
    // Judges the --format word alone, since it holds for all the files. What an extension says
    // differs from file to file and is ShownFormat's matter.
    if (arguments.format && IsFontFormat(*arguments.format))
        Refuse(
            Said("--show can't read a %s font back; glyphs written as a memory (--format mem, "
                 "c, ...) show with --show --cell WxH",
                 kFormatWords.WordOf(*arguments.format)));
    if (arguments.output || arguments.preview)
        Refuse(Tr("--show can't be combined with -o or --preview"));
    if (arguments.frames) Refuse(Tr("--frames is for converting; --show reads every frame"));
    if (arguments.name) Refuse(Tr("--name is for converting: it names what a C header holds"));
    if (arguments.operands.empty()) Refuse(Tr("missing COE file operand"));
    if (arguments.previewPng && arguments.operands.size() > 1)
        Refuse(Tr("--preview-png takes one file to show"));
}

// The option comes first, then the preset's word, then plain; a preset's word that CStyleNamed
// doesn't know also ends as plain. It works on TParse because PackingGiven asks for the style
// before arguments.c.style has been set.
TCStyle StyleOf(const TParse& parse) {
    const TPreset* preset = parse.arguments.preset;
    return parse.cStyle.value_or(preset && !preset->cStyle.empty()
                                     ? CStyleNamed(preset->cStyle).value_or(TCStyle::Plain)
                                     : TCStyle::Plain);
}

// An LVGL image lies in rows as wide as itself, narrow pixels from a byte's high bits, in a
// colour format LVGL has for the pixel.
void CheckLvglPacking(const TParse& parse, const TPacking& packing) {
    // The packing is passed separately because PackingGiven calls this before its result is
    // stored; parse.arguments.packing doesn't hold it yet.
    if (packing.layout != TLayout::Rows) Refuse(Tr("--c-style lvgl writes rows, not pages"));
    // From 8 bits up a pixel fills whole bytes and has no first bit to place, so the order is
    // tested for narrower pixels only.
    if (packing.bitOrder != TBitOrder::Msb && BitsPerPixel(packing.pixel) < 8)
        Refuse(Tr("--c-style lvgl takes a byte's first pixel in bit 7: --bit-order msb"));
    if (packing.MemoryWidth() != packing.width)
        Refuse(Tr("--c-style lvgl writes an image as wide as the panel"));
    const int version = parse.arguments.c.lvglVersion;
    const std::string versionWord = std::to_string(version);
    // A format named by the user must fit both the pixel and the LVGL version. Without one it is
    // enough that the pixel has some default format in that version.
    if (parse.lvglFormat) {
        if (!LvglFormatFits(*parse.lvglFormat, packing.pixel, version))
            Refuse(Said("--lvgl-cf %s can't be made from --pixel %s in LVGL %s",
                        LvglFormatName(*parse.lvglFormat), PixelFormatName(packing.pixel),
                        versionWord));
    } else if (!DefaultLvglFormat(packing.pixel, version)) {
        Refuse(Said("LVGL has no colour format for --pixel %s", PixelFormatName(packing.pixel)));
    }
}

// The preset's packing (or the window's), and the options given over it.
TPacking PackingGiven(const TParse& parse) {
    // Fields are settled in the order in which they depend on each other: the size, the turn, the
    // pixel, then the layout, which a non-mono pixel restricts, then the bit order, which follows
    // the layout, and the byte order last. In general an option outranks the preset, and the
    // preset outranks the defaults for LVGL, XBM and the pixel. Moving a step up would let it read
    // a value that isn't final.
    const TPreset* preset = parse.arguments.preset;
    TPacking packing = preset ? PackingOfPreset(*preset) : TPacking{};
    const auto shown = [](TPanelSize size) {
        return std::to_string(size.width) + "x" + std::to_string(size.height);
    };
    if (parse.size) {
        // A preset's fixed size may be repeated but not changed: "--size 128x64" passes beside a
        // 128x64 preset and is refused beside a 128x32 one. A preset without a size takes any.
        if (preset && preset->size &&
            (preset->size->width != parse.size->width ||
             preset->size->height != parse.size->height))
            Refuse(Said("--size %s conflicts with --preset %s, a %s panel", shown(*parse.size),
                        preset->name, shown(*preset->size)));
        packing.width = parse.size->width;
        packing.height = parse.size->height;
    }
    const bool lvgl = StyleOf(parse) == TCStyle::Lvgl;
    // An XBM file by --format or -o's extension lies as --preset xbm packs it, unless options
    // say otherwise.
    const bool xbm = !preset && OutputFormat(parse.arguments) == TFormat::Xbm;
    // With a preset its turn is already in the packing, so the upright default for LVGL and XBM
    // applies only without one. The layout below is chosen by the same rule.
    if (parse.turn) {
        packing.turn = *parse.turn;
    } else if ((lvgl || xbm) && !preset) {
        packing.turn = 0;  // an image for a library is drawn upright
    }
    packing.mirror = packing.mirror || parse.mirror;
    // --pixel wins over the pixel that --lvgl-cf implies. The implied one is taken here whatever
    // the C style is; using --lvgl-cf without the lvgl style is left for CStyleGiven to refuse.
    if (parse.pixel) {
        packing.pixel = *parse.pixel;
    } else if (parse.lvglFormat) {
        packing.pixel = PixelOfLvglFormat(*parse.lvglFormat);
    }
    // True for anything but mono, so the colour and indexed formats count as well.
    const bool grey = packing.pixel != TPixelFormat::Mono;
    if (parse.layout) {
        packing.layout = *parse.layout;
    } else if ((grey || lvgl || xbm) && !preset) {
        packing.layout = TLayout::Rows;
    }
    // Possible only now that both size and layout are final. A page byte holds 8 rows, so a height
    // of 20 would leave 4 rows over and is refused, while 24 makes three bands; in rows either
    // height will do.
    if (packing.layout == TLayout::Pages && packing.height % 8 != 0)
        Refuse(
            Said("--size %s: pages are bands of 8 rows, so H is a multiple of 8; --layout "
                 "rows takes any height",
                 shown({packing.width, packing.height})));
    // Without a preset and without --layout a non-mono pixel has been given rows above. Pages
    // therefore come either from --layout, which the first message blames, or from the preset,
    // which the second one names. The first test also makes sure that `preset` isn't null when the
    // second message reads it.
    if (grey && packing.layout == TLayout::Pages) {
        if (parse.layout || !preset)
            Refuse(Said("--pixel %s lies in rows; it can't go with --layout pages",
                        PixelFormatName(packing.pixel)));
        Refuse(Said("--pixel %s lies in rows; --preset %s packs pages",
                    PixelFormatName(packing.pixel), preset->name));
    }
    const int bits = BitsPerPixel(packing.pixel);
    // These two tests refuse an order that the user gave and that could have no effect. An order
    // that comes from a preset or a default is let through silently. A pixel of exactly 8 bits
    // takes neither option.
    if (parse.bitOrder && bits >= 8)
        Refuse(Said("--bit-order is for pixels narrower than a byte, not --pixel %s",
                    PixelFormatName(packing.pixel)));
    if (parse.byteOrder && bits < 16)
        Refuse(Said("--byte-order is for 16- and 24-bit pixels, not --pixel %s",
                    PixelFormatName(packing.pixel)));
    // Giving --layout beside a preset drops the preset's bit order for the default of the layout
    // named, even when that layout is the preset's own, because a bit order is chosen to suit a
    // layout. Without --layout the preset's order stays.
    if (parse.bitOrder) {
        packing.bitOrder = *parse.bitOrder;
    } else if (xbm && packing.layout == TLayout::Rows) {
        packing.bitOrder = TBitOrder::Lsb;
    } else if (!preset || parse.layout) {
        packing.bitOrder = DefaultBitOrder(packing.layout);
    }
    // Under the lvgl style low byte first replaces even a preset's order; --byte-order alone
    // outranks it.
    if (parse.byteOrder) {
        packing.byteOrder = *parse.byteOrder;
    } else if (lvgl && bits >= 16) {
        packing.byteOrder = TByteOrder::Little;  // LVGL's colours are the processor's words
    }
    if (lvgl) CheckLvglPacking(parse, packing);
    return packing;
}

// An exception's message in the user's language, its reason in brackets.
std::string Translated(const Exception& fault) {
    // The pattern is translated before the values are put in, because the catalogue is searched by
    // the English text with its placeholders still in place.
    const std::string pattern(EnglishText(fault.Id()));
    std::string text = FormatMessage(Tr(pattern.c_str()), fault.Arguments());
    if (!fault.Reason().empty()) text += " (" + std::string(Tr(fault.Reason().c_str())) + ")";
    return text;
}

// The --palette file's colours into the packing; a fault in it names the file, and the line.
void LoadPalette(TArguments& arguments) {
    // Must run after the packing is stored: it reads the pixel format from there and writes the
    // colours into the same object, which an assignment from PackingGiven would overwrite.
    TPacking& packing = arguments.packing;
    if (!arguments.palette) return;
    if (!IsIndexed(packing.pixel))
        Refuse(Said("--palette is for --pixel index1, index2, index4 or index8, not --pixel %s",
                    PixelFormatName(packing.pixel)));
    const std::string& path = *arguments.palette;
    // The handlers go from the particular to the general. Exception is the base of the other two
    // and would take their faults if it stood first, losing the path and the line. The EUsageError
    // that a handler throws isn't caught by the ones below it, so the message isn't wrapped twice.
    try {
        const std::string text = ReadMemoryFileText(path);
        // The last argument is the number of colours an index can name, 2 to the power of the
        // pixel's bits: index4 has 4 bits, so 1 << 4 gives 16. The byte view points into `text`,
        // which lives until the try block ends.
        packing.palette =
            PaletteOfFile({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                          std::size_t{1} << BitsPerPixel(packing.pixel));
    } catch (const ECoeFormatError& fault) {
        Refuse(path + ":" + std::to_string(fault.Line()) + ": " + Translated(fault));
    } catch (const EInvalidGraphic& fault) {
        Refuse(path + ": " + Translated(fault));
    } catch (const Exception& fault) {
        Refuse(Translated(fault));
    }
}

// Runs after the packing is settled, since the test of --c-type reads the pixel format. The three
// LVGL options would change nothing under another style, so they are refused instead of being
// ignored.
TCStyle CStyleGiven(const TParse& parse) {
    const TCStyle style = StyleOf(parse);
    const TPixelFormat pixel = parse.arguments.packing.pixel;
    if (style != TCStyle::Lvgl &&
        (parse.lvglFormat || parse.lvglVersion || parse.arguments.c.external))
        Refuse(Tr("--lvgl, --lvgl-cf and --extern are for --c-style lvgl"));
    // An empty type means that --c-type wasn't given. The test is for exactly 16 bits: a 24-bit
    // pixel is still written as separate bytes, for which a type can be chosen.
    if (!parse.arguments.c.type.empty() && BitsPerPixel(pixel) == 16)
        Refuse(Said("--c-type is for arrays of bytes; --pixel %s makes one of uint16_t",
                    PixelFormatName(pixel)));
    return style;
}

// With no picture, nothing but the options can supply a name, a size and something to draw, which
// is why the font, the cell and -o are all required.
void CheckGlyphs(TArguments& arguments) {
    const TTextOptions& text = arguments.fonts;
    if (text.text) Refuse(Tr("--glyphs and --text can't go together"));
    if (text.font.empty()) Refuse(Tr("--glyphs needs --font"));
    if (!text.cell) Refuse(Tr("--glyphs needs --cell WxH"));
    if (!arguments.output) Refuse(Tr("--glyphs needs -o"));
    if (!arguments.operands.empty()) Refuse(Tr("--glyphs takes no picture"));
    if (arguments.frames || arguments.previewPng)
        Refuse(Tr("--frames and --preview-png are for pictures"));
    if (arguments.output == kStandardStream && arguments.preview)
        Refuse(Tr("--preview can't go with -o -: the COE text takes standard output"));
    // The cell is known to be set here, as its absence was refused above. Equality passes: in a
    // cell 16 rows high a baseline of 16 is the bottom edge, and 17 is refused.
    if (text.baseline && *text.baseline > text.cell->second)
        Refuse(Tr("--baseline lies below the cell"));
    if (text.glyphOrder && IsFontFormat(OutputFormat(arguments)))
        Refuse(Tr("--glyph-order is for glyph memories; a font keeps its codes' order"));
}

// The check gets the arguments to change, not only to read, because the one for converting may add
// an operand. A mode without a row passes without a check; Help, Version and Presets never get as
// far as the table, since Parse returns earlier for them.
struct TModeCheck {
    TMode mode;
    void (*check)(TArguments& arguments);
};

// --help and --version need nothing.
constexpr TModeCheck kModeChecks[] = {
    {TMode::Convert, CheckConvert},
    {TMode::Show, CheckShow},
    {TMode::Glyphs, CheckGlyphs},
};

// ---- The words.

// The option a long name stands for: itself, or the one option whose name it begins.
// Options that kept their abbreviations when another name came to share them: "--out" is still
// --output beside --output-dir, and "--pa" --panel-colour beside --palette, as scripts spell them.
struct TKeptAbbreviation {
    std::string_view option;
    // From this beginning up to the full name each abbreviation leads to `option`, however many
    // other names share it.
    std::string_view shortest;
};
// "--o" also begins --output-dir and --offset, and "--pa" also begins --palette; without these
// rows both would be refused as ambiguous. "--p" isn't kept and stays ambiguous.
constexpr TKeptAbbreviation kAbbreviationsKept[] = {{"output", "o"}, {"panel-colour", "pa"}};

// An exact name is looked for first, so "--font" finds itself although it also begins --font-size.
// The kept abbreviations come next, and last a beginning that fits one option alone, as "--thr"
// fits --threshold. The reference that comes back points into kOptions and stays valid for the
// whole run.
const TOption& FindLongOption(std::string_view name) {
    for (const TOption& candidate : kOptions) {
        if (candidate.longName == name) return candidate;
    }
    for (const TKeptAbbreviation& kept : kAbbreviationsKept) {
        // Both tests are needed. "outside" starts with "o" but isn't a beginning of "output", so
        // the second test skips it and it ends up as an unrecognized option.
        if (!name.starts_with(kept.shortest) || !kept.option.starts_with(name)) continue;
        for (const TOption& candidate : kOptions)
            if (candidate.longName == kept.option) return candidate;
    }
    // Overwritten by each further match, so it means something only when `matches` is 1; the two
    // refusals below make sure of that before it is used.
    const TOption* found = nullptr;
    int matches = 0;
    std::string possibilities;
    for (const TOption& candidate : kOptions) {
        // A word such as "--=x" leaves an empty name, which is a beginning of every option.
        // Skipping it gives the message for an unknown option instead of a list of them all.
        if (name.empty() || !candidate.longName.starts_with(name)) continue;
        found = &candidate;
        ++matches;
        possibilities += " '--" + std::string(candidate.longName) + "'";
    }
    if (matches == 0) Refuse(Said("unrecognized option '--%s'", name));
    if (matches > 1)
        Refuse(Said("option '--%s' is ambiguous; possibilities:%s", name, possibilities));
    return *found;
}

const TOption* FindShortOption(char letter) {
    for (const TOption& candidate : kOptions) {
        // Options without a short form hold 0. Without the first test a NUL character in the word
        // would match the first of them.
        if (candidate.shortName != 0 && candidate.shortName == letter) return &candidate;
    }
    return nullptr;
}

bool TakesArgument(const TOption& option) { return !option.argumentName.empty(); }

// Reads the words once from left to right, with an option taking the word after it when its
// argument isn't attached. It is good for a single Parse, as neither the position nor the
// collected state is reset.
class TParser {
public:
    explicit TParser(std::span<const std::string_view> words) : words_(words) {}

    TArguments Parse() {
        bool optionsEnded = false;
        // The flag is looked at before each word, so in "--help --nonsense" the second word is
        // never examined.
        while (next_ < words_.size() && !parse_.finished) {
            const std::string_view word = words_[next_++];
            // The order of the tests matters. "-" alone is the standard stream and must be caught
            // before it could count as an empty group of short options, and after "--" even a word
            // with a dash is an operand. An empty word is an operand too. Options and operands may
            // be mixed in any order.
            if (optionsEnded || word == kStandardStream || !word.starts_with('-')) {
                parse_.arguments.operands.emplace_back(word);
            } else if (word == "--") {
                optionsEnded = true;
            } else if (word.starts_with("--")) {
                TakeLongOption(word.substr(2));
            } else {
                TakeShortOptions(word.substr(1));
            }
        }
        if (parse_.finished) return parse_.arguments;
        TArguments& arguments = parse_.arguments;
        // This comes first because the steps after it read the settled pixel format: the palette
        // is sized by it and the C style is tested against it. The mode's check comes last, as it
        // looks at all of their results.
        arguments.packing = PackingGiven(parse_);
        LoadPalette(arguments);
        arguments.c.style = CStyleGiven(parse_);
        arguments.c.lvglFormat = parse_.lvglFormat;
        // Marks that the width and height in the packing are mere defaults: the preset fixes none,
        // no --size was given, and there is a picture whose own size can be used. Text has no such
        // size, so it keeps the default panel.
        arguments.sizeFromPicture = arguments.preset && !arguments.preset->size && !parse_.size &&
                                    arguments.mode == TMode::Convert && !arguments.fonts.text;
        // A library preset's ink rule, unless one is given (text keeps its crisp glyphs).
        if (arguments.preset && arguments.preset->threshold && !arguments.ink.threshold &&
            !arguments.fonts.text)
            arguments.ink.threshold = arguments.preset->threshold;
        // --glyphs makes a glyph memory, unless --show reads one (then it names the cells' codes).
        if (arguments.mode == TMode::Convert && arguments.fonts.glyphs)
            arguments.mode = TMode::Glyphs;
        // Searched with the mode as it stands after the change to Glyphs just above; running this
        // earlier would apply the picture rules to a line that has no picture.
        for (const TModeCheck& mode : kModeChecks) {
            if (mode.mode == arguments.mode) mode.check(arguments);
        }
        return arguments;
    }

private:
    void TakeLongOption(std::string_view body) {
        // Only the first "=" separates, so "--text=a=b" draws "a=b".
        const auto equals = body.find('=');
        const TOption& option = FindLongOption(body.substr(0, equals));
        // Messages show the full name even when the user typed an abbreviation, which also tells
        // them how it was understood.
        const std::string spelled = "--" + std::string(option.longName);
        // Tests for the sign, not for a value: "--text=" gives an empty text and doesn't take the
        // next word in its place.
        if (equals != std::string_view::npos) {
            if (!TakesArgument(option))
                Refuse(Said("option '%s' doesn't allow an argument", spelled));
            option.apply(parse_, body.substr(equals + 1));
        } else if (TakesArgument(option)) {
            if (next_ >= words_.size()) Refuse(Said("option '%s' requires an argument", spelled));
            // The next word is the value whatever it looks like, so "--offset -4,0" works and
            // "--text --" draws two dashes.
            option.apply(parse_, words_[next_++]);
        } else {
            option.apply(parse_, {});
        }
    }

    // Letters after one "-": options without an argument may share the word; one that takes an
    // argument has the rest of the word or the next word.
    void TakeShortOptions(std::string_view letters) {
        for (std::size_t at = 0; at < letters.size() && !parse_.finished; ++at) {
            const std::string_view letter = letters.substr(at, 1);
            const TOption* option = FindShortOption(letter.front());
            if (!option) Refuse(Said("invalid option -- '%s'", letter));
            if (!TakesArgument(*option)) {
                option->apply(parse_, {});
            } else if (at + 1 < letters.size()) {
                // The rest of the word is the value as it stands: "-j4" means 4, and "-o=x" names
                // a file "=x", since short options know no equals sign. Returning here keeps the
                // loop from reading the value's characters as more options.
                return option->apply(parse_, letters.substr(at + 1));
            } else {
                if (next_ >= words_.size())
                    Refuse(Said("option requires an argument -- '%s'", letter));
                return option->apply(parse_, words_[next_++]);
            }
        }
    }

    // A view, so the caller's words have to outlive the parsing.
    std::span<const std::string_view> words_;
    // The first word not yet taken. It has already moved past the option when a handler's argument
    // is fetched, so it points at the candidate for that argument.
    std::size_t next_ = 0;
    TParse parse_;
};

// An option's lines in the help: its names, then its text from the section's column, the text's
// further lines two further in.
std::string HelpRows(const TOption& option, std::size_t textColumn) {
    // Six blanks take the place of "  -o, ", so that the long names line up with or without a
    // short one.
    std::string row = option.shortName ? std::string("  -") + option.shortName + ", " : "      ";
    row += "--" + std::string(option.longName);
    if (TakesArgument(option)) row += "=" + std::string(option.argumentName);
    // Pads to the text column but leaves two blanks at the least. With the column at 21, "--help"
    // ends after 12 characters and gets 9 blanks; "--output-dir=DIR" ends after 22, so its text
    // starts late, at 24.
    row.append(row.size() + 2 <= textColumn ? textColumn - row.size() : 2, ' ');
    const std::string_view text = Tr(option.help);
    // min turns a missing line break into the end of the text; `at` then becomes one more than the
    // size and ends the loop. With "<=" an empty text still makes one pass, which supplies the
    // row's line break.
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        if (at > 0) row.append(textColumn + 2, ' ');
        row.append(text.substr(at, end - at)).append("\n");
        at = end + 1;
    }
    return row;
}

}  // namespace

std::optional<unsigned> WorkersNamed(std::string_view text) {
    constexpr unsigned kMostWorkers = 1024;
    unsigned value = 0;
    // At most four digits keep the value at 9999 or below, so the sum can't overflow before the
    // range is tested. "0004" is read as 4, and "00004" is refused for its length.
    if (text.empty() || text.size() > 4) return std::nullopt;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value < 1 || value > kMostWorkers) return std::nullopt;
    return value;
}

// The first word already counts as an option or an operand, so the program's own name must not be
// among the words. A line that can't be accepted ends in EUsageError, never in a partly filled
// result.
TArguments ParseArguments(std::span<const std::string_view> words) {
    return TParser(words).Parse();
}

namespace {

// The preset's format, below --format and a path's extension.
TFormat PresetFormat(const TArguments& arguments) {
    // Coe is the last resort, both without a preset and for a preset that names no format or one
    // FormatNamed doesn't know.
    if (!arguments.preset || arguments.preset->format.empty()) return TFormat::Coe;
    return FormatNamed(arguments.preset->format).value_or(TFormat::Coe);
}

}  // namespace

// The order of rank is --format, the extension of -o, the preset's format, then coe. Standard
// output has no extension, and an unknown one such as ".dat" falls through to the preset as well.
// PackingGiven asks before the packing exists, so this may depend only on what the handlers
// themselves have filled in: format, output and preset.
TFormat OutputFormat(const TArguments& arguments) {
    if (arguments.format) return *arguments.format;
    if (arguments.output && *arguments.output != kStandardStream)
        return FormatOfPath(*arguments.output).value_or(PresetFormat(arguments));
    return PresetFormat(arguments);
}

// Ranks as OutputFormat does, but by the extension of the file being read, so one --show can take
// files of different formats. Standard input again has no extension.
TFormat ShownFormat(const TArguments& arguments, const std::string& path) {
    if (arguments.format) return *arguments.format;
    if (path == kStandardStream) return PresetFormat(arguments);
    return FormatOfPath(path).value_or(PresetFormat(arguments));
}

std::string PresetTable() {
    std::string text;
    for (const TPreset& preset : Presets()) {
        std::string line(preset.name);
        // Pads the name to 16 characters; a name that long or longer gets one blank, so it never
        // runs into the options.
        line.append(line.size() < 16 ? 16 - line.size() : 1, ' ');
        if (preset.size)
            line += "--size " + std::to_string(preset.size->width) + "x" +
                    std::to_string(preset.size->height) + " ";
        line += "--turn " + std::to_string(preset.turn) + (preset.mirror ? " --mirror" : "") +
                " --layout " + std::string(kLayoutWords.WordOf(preset.layout));
        // Each order only where the pixel has one, as the options take them.
        if (BitsPerPixel(preset.pixel) < 8)
            line += " --bit-order " + std::string(kBitOrderWords.WordOf(preset.bitOrder));
        if (preset.pixel != TPixelFormat::Mono)
            line += " --pixel " + std::string(PixelFormatName(preset.pixel));
        if (BitsPerPixel(preset.pixel) >= 16)
            line += " --byte-order " + std::string(kByteOrderWords.WordOf(preset.byteOrder));
        if (preset.threshold) line += " --threshold " + std::to_string(*preset.threshold);
        if (!preset.format.empty()) line += " --format " + std::string(preset.format);
        if (!preset.cStyle.empty()) line += " --c-style " + std::string(preset.cStyle);
        // No option sets these two values, so they are told in words, where the other settings are
        // shown as the options that would set them.
        if (preset.memoryWidth > 0)
            line += "\n                " +
                    Said("memory rows of %s columns, the panel from column %s",
                         std::to_string(preset.memoryWidth), std::to_string(preset.columnOffset));
        text += line + "\n                " + std::string(preset.setUp) + "\n";
    }
    return text;
}

namespace {

std::string Pair(int first, char between, int second) {
    return std::to_string(first) + between + std::to_string(second);
}

// The words of the panel's options: those that make the packing again over the preset's (or the
// defaults), as PackingGiven reads them.
void AddPackingWords(const TArguments& arguments, std::vector<std::string>& words) {
    // Works out the packing a parse would reach by itself, field by field, and writes an option
    // just where the real one differs. Each expected value is formed from those already settled
    // above it, as in PackingGiven, so the steps have to keep the same order.
    const TPreset* preset = arguments.preset;
    const TPacking& packing = arguments.packing;
    const bool lvgl = arguments.c.style == TCStyle::Lvgl;
    const bool xbm = !preset && OutputFormat(arguments) == TFormat::Xbm;
    TPacking base = preset ? PackingOfPreset(*preset) : TPacking{};
    if ((lvgl || xbm) && !preset) base.turn = 0;
    const auto add = [&words](std::string_view option, std::string value) {
        words.emplace_back("--" + std::string(option));
        words.push_back(std::move(value));
    };
    if (preset) add("preset", std::string(preset->name));
    // A bitmap preset's picture size is what no --size says.
    const bool sizeless = preset && !preset->size && arguments.mode == TMode::Convert &&
                          !arguments.fonts.text && !arguments.sizeFromPicture;
    // For a preset without a size, a size the user gave is written even when it equals the
    // default. Left out, the next parse would take each picture's own size instead.
    if (packing.width != base.width || packing.height != base.height || sizeless)
        add("size", Pair(packing.width, 'x', packing.height));
    if (packing.turn != base.turn) add(kTurnWords.option, std::to_string(packing.turn));
    if (packing.mirror && !base.mirror) words.emplace_back("--mirror");
    // An LVGL colour format chooses the pixel where none is given: then it is given.
    if (packing.pixel != base.pixel || arguments.c.lvglFormat)
        add(kPixelWords.option, std::string(kPixelWords.WordOf(packing.pixel)));
    const bool grey = packing.pixel != TPixelFormat::Mono;
    const TLayout layout = (grey || lvgl || xbm) && !preset ? TLayout::Rows : base.layout;
    // Needed again for the bit order, because a written --layout makes the parser drop the
    // preset's. Take a preset of pages with lsb and a packing of rows with msb: "--layout rows" is
    // written, the expected order becomes the default for rows, msb, and no --bit-order is needed.
    const bool layoutGiven = packing.layout != layout;
    if (layoutGiven) add(kLayoutWords.option, std::string(kLayoutWords.WordOf(packing.layout)));
    const int bits = BitsPerPixel(packing.pixel);
    const TBitOrder bitOrder = xbm && packing.layout == TLayout::Rows ? TBitOrder::Lsb
                               : !preset || layoutGiven ? DefaultBitOrder(packing.layout)
                                                        : base.bitOrder;
    // The width is tested first because the parser refuses --bit-order for pixels of 8 bits or
    // more; the test for --byte-order below guards narrower pixels in the same way.
    if (bits < 8 && packing.bitOrder != bitOrder)
        add(kBitOrderWords.option, std::string(kBitOrderWords.WordOf(packing.bitOrder)));
    const TByteOrder byteOrder = lvgl && bits >= 16 ? TByteOrder::Little : base.byteOrder;
    if (bits >= 16 && packing.byteOrder != byteOrder)
        add(kByteOrderWords.option, std::string(kByteOrderWords.WordOf(packing.byteOrder)));
}

}  // namespace

// Goes through the settings one by one and leaves out those a parse would arrive at unaided, so
// plain defaults yield no words. A setting added to TArguments needs its line here too, or it is
// lost on the way back to words.
std::vector<std::string> ArgumentsOf(const TArguments& arguments) {
    std::vector<std::string> words;
    const auto flag = [&words](bool on, std::string_view option) {
        if (on) words.emplace_back("--" + std::string(option));
    };
    // Option and value become two words. A value that starts with a dash, such as an offset of
    // "-4,0", needs no special care, since the parser takes the next word as it is.
    const auto add = [&words](std::string_view option, std::string value) {
        words.emplace_back("--" + std::string(option));
        words.push_back(std::move(value));
    };
    const auto addWord = [&add](const auto& table, const auto& value) {
        add(table.option, std::string(table.WordOf(value)));
    };
    // The Glyphs mode has no flag of its own: --glyphs, written further down, brings it about
    // unless --show is present.
    flag(arguments.mode == TMode::Show, "show");
    if (arguments.output) add("output", *arguments.output);
    if (arguments.outputDir) add("output-dir", *arguments.outputDir);
    flag(arguments.preview, "preview");
    if (arguments.jobs) add("jobs", std::to_string(*arguments.jobs));
    AddPackingWords(arguments, words);
    if (arguments.palette) add("palette", *arguments.palette);
    if (arguments.format) addWord(kFormatWords, *arguments.format);
    if (arguments.name) add("name", *arguments.name);
    const TCStyle presetStyle = arguments.preset && !arguments.preset->cStyle.empty()
                                    ? CStyleNamed(arguments.preset->cStyle).value_or(TCStyle::Plain)
                                    : TCStyle::Plain;
    // Compared with the preset's style and not with plain, so "--c-style plain" is written when it
    // overrides a preset that asks for another.
    if (arguments.c.style != presetStyle) addWord(kCStyleWords, arguments.c.style);
    if (arguments.c.lvglVersion != TCHeaderOptions{}.lvglVersion)
        addWord(kLvglVersionWords, arguments.c.lvglVersion);
    if (arguments.c.lvglFormat) addWord(kLvglFormatWords, *arguments.c.lvglFormat);
    flag(arguments.c.external, "extern");
    if (!arguments.c.type.empty()) add(kCTypeWords.option, arguments.c.type);
    flag(arguments.c.progmem, "progmem");
    if (arguments.c.valuesALine != TCHeaderOptions{}.valuesALine)
        add("bytes-per-line", std::to_string(arguments.c.valuesALine));
    flag(arguments.frames, "frames");
    flag(arguments.delays, "delays");
    if (arguments.previewPng) add("preview-png", *arguments.previewPng);
    if (arguments.scan) addWord(kScanWords, *arguments.scan);
    if (!(arguments.panelColour == TRgb{})) {
        const TRgb colour = arguments.panelColour;
        std::string word(kPanelColourWords.WordOf(colour));
        // A colour without a name in the table is written as "#rrggbb". Each channel gives its
        // upper four bits first: 160 is 10 times 16 plus 0, so it becomes "a0".
        if (word.empty()) {
            constexpr char kDigits[] = "0123456789abcdef";
            word = "#";
            for (const std::uint8_t channel : {colour.red, colour.green, colour.blue})
                word.append({kDigits[channel >> 4], kDigits[channel & 15]});
        }
        add(kPanelColourWords.option, word);
    }
    if (arguments.zoom != kDefaultZoom) add("zoom", std::to_string(arguments.zoom));
    // Asks whether a gap was given, not whether it is above zero; a gap of 0 has to be written
    // too.
    if (arguments.gap) add("gap", std::to_string(*arguments.gap));
    const TInkOptions& ink = arguments.ink;
    // By now this may hold the preset's level as well as one the user gave. Writing it beside
    // --preset does no harm, as the same value comes out again.
    if (ink.threshold) add("threshold", std::to_string(*ink.threshold));
    if (ink.blackBackground) addWord(kBackgroundWords, true);
    if (ink.dither != TDither::None) addWord(kDitherWords, ink.dither);
    flag(ink.invert, "invert");
    if (ink.offsetX != 0 || ink.offsetY != 0) add("offset", Pair(ink.offsetX, ',', ink.offsetY));
    flag(ink.fit, "fit");
    if (arguments.maxPixels != kDefaultMaxPixels)
        add("max-pixels", std::to_string(arguments.maxPixels));
    if (arguments.maxFrames != kDefaultMaxFrames)
        add("max-frames", std::to_string(arguments.maxFrames));
    flag(arguments.exifOrientation, "exif-orientation");
    flag(ink.quiet, "quiet");
    const TTextOptions& text = arguments.fonts;
    if (text.text) add("text", *text.text);
    if (!text.font.empty()) add("font", text.font);
    if (text.fontSize) add("font-size", std::to_string(*text.fontSize));
    if (text.align != TAlign::Left) addWord(kAlignWords, text.align);
    if (text.lineSpacing) add("line-spacing", std::to_string(*text.lineSpacing));
    if (text.textAt) add("text-at", Pair(text.textAt->first, ',', text.textAt->second));
    if (text.glyphs) add("glyphs", *text.glyphs);
    if (text.glyphOrder) add("glyph-order", *text.glyphOrder);
    if (text.cell) add("cell", Pair(text.cell->first, 'x', text.cell->second));
    if (text.baseline) add("baseline", std::to_string(*text.baseline));
    flag(text.strict, "strict");
    // --help, --version and --preset list end the reading: the words before them count.
    const std::string_view finish = arguments.mode == TMode::Help      ? "--help"
                                    : arguments.mode == TMode::Version ? "--version"
                                    : arguments.mode == TMode::Presets ? "--preset=list"
                                                                       : "";
    // The operands go before the finishing word, because the parser stops there and would not see
    // them after it. No "--" is put between: behind it the finishing word would be read as an
    // operand. For the same reason a parse that finished can't hold operands that needed a "--" in
    // the first place.
    if (!finish.empty()) {
        words.insert(words.end(), arguments.operands.begin(), arguments.operands.end());
        words.emplace_back(finish);
        return words;
    }
    // The text alone stands for the picture it has not; that empty operand is the parser's own.
    if (text.text && arguments.operands == std::vector<std::string>{""}) return words;
    // An operand such as "-logo.bmp" would be read as short options, so "--" is put before the
    // operands. "-" by itself needs no such help, since the parser takes it as an operand anyway.
    const bool optionLike = std::any_of(
        arguments.operands.begin(), arguments.operands.end(),
        [](const auto& operand) { return operand.starts_with('-') && operand != kStandardStream; });
    if (optionLike) words.emplace_back("--");
    words.insert(words.end(), arguments.operands.begin(), arguments.operands.end());
    return words;
}

// Listed in the table's order, full names without dashes; the kept abbreviations aren't among
// them.
std::vector<std::string_view> LongOptionNames() {
    std::vector<std::string_view> names;
    for (const TOption& option : kOptions) names.push_back(option.longName);
    return names;
}

// The prose is translated in whole blocks, while the options and preset names are filled in from
// their tables, so a new row shows up in the help without a change here.
std::string UsageText() {
    std::string text = Tr(N_(R"(Usage: oled2coe [OPTION]... PICTURE...
  or:  oled2coe --show [OPTION]... MEMORY-FILE...
Convert each PICTURE into a memory-initialisation file for a monochrome OLED
(a COE file for a 128x32 panel by default), written beside it under its name
with the format's extension, and print the path of each file written.
)"));
    for (const THelpSectionRow& section : kHelpSections) {
        text += "\n";
        if (section.title) text.append(Tr(section.title)).append("\n");
        for (const TOption& option : kOptions) {
            if (option.section == section.section) text += HelpRows(option, section.textColumn);
        }
    }
    // Every preset by name, wrapped as the text around it is.
    text += "\n" + std::string(Tr(N_("Presets (--preset list shows what each one sets):"))) + "\n ";
    // Counts the characters already on the line, beginning with the blank that follows the line
    // break. A name costs its length and one blank: at column 70 a name of 8 reaches 79 and still
    // fits, while one of 9 would reach 80 and starts a new line.
    std::size_t column = 1;
    for (const TPreset& preset : Presets()) {
        if (column + 1 + preset.name.size() > 79) text += "\n ", column = 1;
        text += " " + std::string(preset.name);
        column += 1 + preset.name.size();
    }
    text += "\n";
    return text + "\n" +
           Tr(N_(R"(Pictures: Windows bitmaps (.bmp), icons (.ico), metafiles (.wmf, .emf), PNG
(.png), JPEG (.jpg, .jpeg) and GIF (.gif, the first frame). By default only
the top-left 128x32 pixels count, every pixel that is not pure white is ink
(beyond the picture's edges too), and the frame is turned by 180 degrees
before it is packed into 512 bytes, exactly as the window program does;
icons, metafiles, PNG, JPEG and GIF pictures are composited onto white first.
Warnings on standard error point out grey and transparent pixels and
pictures that are cropped or padded.
The preview prints two pixel rows to a line: a full block is ink in both
rows, an upper or lower half block ink in one. Grey and colour memories show
in shades of their levels, or in their colours where the terminal takes
24-bit colour (COLORTERM=truecolor).

Exit status:
 0  if all went well,
 1  if a picture or memory file could not be converted, written or read,
 2  if the command line was wrong.
)")) + "\n" +
           Tr(N_(R"(Examples:
  oled2coe logo.bmp                      the window's logo.coe, 512 bytes
  oled2coe --preset ssd1306-128x64 -o logo.mem logo.png
  oled2coe --preset lvgl --size 64x64 -o logo.h logo.png
  oled2coe --preset st7789-240x240 -o photo.bin photo.jpg
  oled2coe --frames --delays -o spin.mem spin.png    an APNG's frames and times
  oled2coe --glyphs 0x20-0x7E --font 5x8.pcf.gz --cell 5x8 --format u8g2font -o f.h
  oled2coe --show logo.coe
)"));
}
