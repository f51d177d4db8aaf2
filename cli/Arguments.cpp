/*
 * Turns the words of the command line into one TArguments and settles which memory format a file
 * is written or read in. TParser goes through the words from left to right and applies each option
 * as it meets it, passing it down from the general options to those of the panel, of the ink and
 * of the text. What depends on several options at once waits until all words are read, because
 * options may come in any order. A bad value or combination ends the parse with an EUsageError, so
 * a caller gets either a complete result or an exception.
 */
#include "cli/Arguments.h"

#include <charconv>

#include "cli/Batch.h"
#include "cli/Localisation.h"

namespace {

// The short and long spellings of an option meet in one value: -o and --output both become Output,
// so the code that applies options doesn't care how they were written.
enum class TOption {
    Output,
    Preview,
    Show,
    Help,
    Version,
    // The panel, its memory layout and format, and the pictures of the result.
    Size,
    Turn,
    Mirror,
    Layout,
    BitOrder,
    Format,
    Frames,
    PreviewPng,
    PanelColour,
    Zoom,
    Jobs,
    // How pixels become ink.
    Threshold,
    Background,
    Dither,
    Invert,
    Offset,
    Fit,
    Quiet,
    // Text and glyph memories.
    Text,
    Font,
    FontSize,
    Align,
    LineSpacing,
    TextAt,
    Glyphs,
    Cell,
    Baseline,
    Strict,
};

struct TLongOption {
    std::string_view name;
    TOption option;
    // When true, a value must follow, after '=' or as the next word; when false, a value given
    // with '=' is refused.
    bool takesArgument;
};

// FindLongOption searches this table for exact names and for beginnings of names, so a new entry
// can make an abbreviation ambiguous that was unique before.
constexpr TLongOption kLongOptions[] = {
    {"output", TOption::Output, true},
    {"preview", TOption::Preview, false},
    {"show", TOption::Show, false},
    {"help", TOption::Help, false},
    {"version", TOption::Version, false},
    {"size", TOption::Size, true},
    {"turn", TOption::Turn, true},
    {"mirror", TOption::Mirror, false},
    {"layout", TOption::Layout, true},
    {"bit-order", TOption::BitOrder, true},
    {"format", TOption::Format, true},
    {"frames", TOption::Frames, false},
    {"preview-png", TOption::PreviewPng, true},
    {"panel-colour", TOption::PanelColour, true},
    {"zoom", TOption::Zoom, true},
    {"jobs", TOption::Jobs, true},
    // How pixels become ink.
    {"threshold", TOption::Threshold, true},
    {"background", TOption::Background, true},
    {"dither", TOption::Dither, true},
    {"invert", TOption::Invert, false},
    {"offset", TOption::Offset, true},
    {"fit", TOption::Fit, false},
    {"quiet", TOption::Quiet, false},
    // Text and glyph memories.
    {"text", TOption::Text, true},
    {"font", TOption::Font, true},
    {"font-size", TOption::FontSize, true},
    {"align", TOption::Align, true},
    {"line-spacing", TOption::LineSpacing, true},
    {"text-at", TOption::TextAt, true},
    {"glyphs", TOption::Glyphs, true},
    {"cell", TOption::Cell, true},
    {"baseline", TOption::Baseline, true},
    {"strict", TOption::Strict, false},
};

// The largest width and height alike. The message in ReadSize and the usage text spell the number
// out, so they have to change with it.
constexpr int kLargestSide = 1024;

// A whole decimal number, all of the word.
std::optional<int> NumberOf(std::string_view word) {
    int value = 0;
    // from_chars stops at the first character that doesn't fit, so "12x" leaves the end short of
    // the word and gives nothing. A leading minus is read, a leading plus or space is not, and a
    // number too large for int is a fault.
    const auto [end, fault] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (fault != std::errc() || end != word.data() + word.size() || word.empty())
        return std::nullopt;
    return value;
}

// Takes the option's name without its dashes. Untranslated, a zoom of 99 reads: invalid argument
// '99' for '--zoom': a whole number from 1 to 64.
std::string Invalid(std::string_view option, std::string_view argument, const char* expected) {
    return std::string(Tr("invalid argument")) + " '" + std::string(argument) + "' " + Tr("for") +
           " '--" + std::string(option) + "': " + Tr(expected);
}

// Changes the packing only after both numbers have passed, so a refused size leaves it untouched.
// Without an 'x' the whole argument is read as the width, the height stays empty and the size is
// refused.
void ReadSize(std::string_view argument, TPacking& packing) {
    const auto times = argument.find('x');
    const auto width = NumberOf(argument.substr(0, times));
    const auto height =
        times == std::string_view::npos ? std::nullopt : NumberOf(argument.substr(times + 1));
    // Pages pack eight rows into a byte, so the height must fill whole bands: 32 makes 4 bands,
    // while 20 leaves 4 rows over and is refused.
    if (!width || !height || *width < 1 || *width > kLargestSide || *height < 8 ||
        *height > kLargestSide || *height % 8 != 0) {
        throw EUsageError(
            Invalid("size", argument,
                    Tr("WxH with W from 1 to 1024 and H a multiple of 8 from 8 to 1024")));
    }
    packing.width = *width;
    packing.height = *height;
}

// Callers count on this not returning: they test an optional, call Refuse when it is empty and
// dereference it right after.
[[noreturn]] void Refuse(const std::string& message) { throw EUsageError(message); }

// A usage text with its %s filled in, translated.
std::string Said(const char* pattern, std::string_view argument) {
    // The pattern is translated before the argument goes in, so the text looked up is the constant
    // one and not one that varies with the user's input.
    return FormatMessage(Tr(pattern), argument);
}

// A whole decimal number in [low, high], or nothing.
std::optional<int> NumberIn(std::string_view text, int low, int high) {
    int value = 0;
    // Empty text counts as a fault, so it doesn't pass as the initial 0. For a threshold, "256"
    // parses well and then fails against the upper limit of 255.
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (fault != std::errc{} || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

// The ink options' arguments; each refusal names the value and what would do.
void ApplyInkOption(TOption option, const std::string& argument, TInkOptions& ink) {
    // Offsets may reach 1048576 pixels in either direction; negative ones place the region's
    // corner left of or above the picture.
    constexpr int kFarthest = 1 << 20;
    switch (option) {
        case TOption::Threshold: {
            const auto level = NumberIn(argument, 0, 255);
            if (!level)
                Refuse(Said("invalid threshold '%s': give a whole number from 0 to 255", argument));
            // The level is stored as an optional, which keeps a given 0 apart from no threshold at
            // all.
            ink.threshold = level;
            break;
        }
        case TOption::Background:
            // Anything but the two words is refused first, so the comparison below can take "not
            // black" to mean white.
            if (argument != "white" && argument != "black")
                Refuse(Said("invalid background '%s': give white or black", argument));
            ink.blackBackground = argument == "black";
            break;
        case TOption::Dither:
            if (argument == "floyd-steinberg") {
                ink.dither = TDither::FloydSteinberg;
            } else if (argument == "atkinson") {
                ink.dither = TDither::Atkinson;
            } else if (argument == "ordered") {
                ink.dither = TDither::Ordered;
            } else {
                Refuse(Said("invalid dither '%s': give floyd-steinberg, atkinson or ordered",
                            argument));
            }
            break;
        case TOption::Offset: {
            // "16,8" splits into 16 and 8. Without a comma y stays empty, and in "1,2,3" the rest
            // "2,3" is no whole number, so both are refused.
            const auto comma = argument.find(',');
            const auto x =
                NumberIn(std::string_view(argument).substr(0, comma), -kFarthest, kFarthest);
            const auto y =
                comma == std::string::npos
                    ? std::nullopt
                    : NumberIn(std::string_view(argument).substr(comma + 1), -kFarthest, kFarthest);
            if (!x || !y)
                Refuse(Said("invalid offset '%s': give X,Y in pixels, such as 16,8", argument));
            ink.offsetX = *x;
            ink.offsetY = *y;
            break;
        }
        case TOption::Invert:
            ink.invert = true;
            break;
        case TOption::Fit:
            ink.fit = true;
            break;
        case TOption::Quiet:
            ink.quiet = true;
            break;
        // Options of the text group arrive here too, because ApplyOutputOption hands what it
        // doesn't know to both functions; they must pass without effect.
        default:
            break;
    }
}

// "X,Y" or "WxH" as two whole numbers in [low, high].
std::optional<std::pair<int, int>> PairOf(std::string_view text, char between, int low, int high) {
    // Splits at the first separator and holds both halves to the same range: "8x16" with 'x' gives
    // {8, 16}, while "8x16x2" fails on its second half "16x2".
    const auto at = text.find(between);
    if (at == std::string_view::npos) return std::nullopt;
    const auto first = NumberIn(text.substr(0, at), low, high);
    const auto second = NumberIn(text.substr(at + 1), low, high);
    if (!first || !second) return std::nullopt;
    return std::pair{*first, *second};
}

// The text and glyph options; each refusal names the value and what would do.
void ApplyTextOption(TOption option, const std::string& argument, TTextArguments& text) {
    constexpr int kLargestPixels = 1024;
    constexpr int kLargestCell = 256;
    switch (option) {
        case TOption::Text:
            // An empty string is accepted and still sets the optional, so --text= counts as a text
            // run in the checks that follow.
            text.text = argument;
            break;
        case TOption::Font:
            if (argument.empty()) Refuse(Tr("--font needs a font name or file"));
            text.font = argument;
            break;
        case TOption::FontSize:
            // The result goes straight into the field; an empty one never gets further, as the
            // refusal below ends the parse.
            text.fontSize = NumberIn(argument, 1, kLargestPixels);
            if (!text.fontSize)
                Refuse(
                    Invalid("font-size", argument, Tr("a whole number of pixels from 1 to 1024")));
            break;
        case TOption::Align:
            if (argument == "left") {
                text.align = TAlign::Left;
            } else if (argument == "centre" || argument == "center") {
                text.align = TAlign::Centre;
            } else if (argument == "right") {
                text.align = TAlign::Right;
            } else {
                Refuse(Invalid("align", argument, Tr("left, centre or right")));
            }
            break;
        case TOption::LineSpacing:
            text.lineSpacing = NumberIn(argument, 1, kLargestPixels);
            if (!text.lineSpacing)
                Refuse(Invalid("line-spacing", argument,
                               Tr("a whole number of pixels from 1 to 1024")));
            break;
        case TOption::TextAt:
            // The range is -4096 to 4096 for both coordinates, four times the largest panel side,
            // so text may start outside the panel.
            text.textAt = PairOf(argument, ',', -kLargestPixels * 4, kLargestPixels * 4);
            if (!text.textAt)
                Refuse(Invalid("text-at", argument, Tr("X,Y in pixels, such as 0,16")));
            break;
        case TOption::Glyphs:
            if (argument.empty())
                Refuse(Invalid("glyphs", argument, Tr("ranges such as 0x20-0x7E, or a file")));
            text.glyphs = argument;
            break;
        case TOption::Cell:
            // The width becomes first and the height second; CheckText relies on that order when
            // it compares the baseline with the cell's height.
            text.cell = PairOf(argument, 'x', 1, kLargestCell);
            if (!text.cell) Refuse(Invalid("cell", argument, Tr("WxH with W and H from 1 to 256")));
            break;
        case TOption::Baseline:
            // Only the largest possible cell bounds the value here, since --cell may come later on
            // the command line; CheckText compares it with the actual cell.
            text.baseline = NumberIn(argument, 0, kLargestCell);
            if (!text.baseline)
                Refuse(Invalid("baseline", argument, Tr("a whole number of rows from 0 to 256")));
            break;
        case TOption::Strict:
            text.strict = true;
            break;
        default:
            break;
    }
}

// The option a long name stands for: itself, or the one option whose name it begins.
const TLongOption& FindLongOption(std::string_view name) {
    // Exact names go first because some are the beginning of others: --font would otherwise be
    // ambiguous with --font-size, and --preview with --preview-png.
    for (const auto& candidate : kLongOptions) {
        if (candidate.name == name) return candidate;
    }
    const TLongOption* found = nullptr;
    int matches = 0;
    std::string possibilities;
    for (const auto& candidate : kLongOptions) {
        // An empty name would be the beginning of every option. It comes from a word such as
        // "--=x" and is reported as unrecognized instead. For comparison, "--th" finds threshold
        // alone, while "--fo" finds format, font and font-size and is ambiguous.
        if (name.empty() || !candidate.name.starts_with(name)) continue;
        found = &candidate;
        ++matches;
        possibilities += " '--" + std::string(candidate.name) + "'";
    }
    if (matches == 0) Refuse(Said("unrecognized option '--%s'", name));
    if (matches > 1)
        Refuse(FormatMessage(Said("option '--%s' is ambiguous; possibilities:%s", name),
                             possibilities));
    // Exactly one match is left at this point, so the pointer is set; it points into the constant
    // table and stays valid.
    return *found;
}

// Reads one command line. It keeps only a view of the words, so they must outlive it, and its
// members gather the state of a single Parse call, which doesn't clear them at the start.
class TParser {
public:
    explicit TParser(std::span<const std::string_view> words) : words_(words) {}

    TArguments Parse() {
        bool optionsEnded = false;
        // The loop has no step of its own: next_ moves on as words are taken, and an option that
        // needs a value takes the following word as well. Help or version ends it at once, leaving
        // later words unread.
        for (next_ = 0; next_ < words_.size() && !finished_;) {
            const std::string_view word = words_[next_++];
            // The standard stream's name is tested before the dash, so a lone "-" becomes an
            // operand and doesn't reach TakeShortOptions with no letters. An empty word is an
            // operand too.
            if (optionsEnded || word == kStandardStream || !word.starts_with('-')) {
                arguments_.operands.emplace_back(word);
            } else if (word == "--") {
                optionsEnded = true;
            } else if (word.starts_with("--")) {
                TakeLongOption(word.substr(2));
            } else {
                TakeShortOptions(word.substr(1));
            }
        }
        // Help and version skip the combined checks, so --help works without a picture. A bad
        // value before it is still refused, since options are applied in order.
        if (!finished_) Check();
        return arguments_;
    }

private:
    void TakeLongOption(std::string_view body) {
        const auto equals = body.find('=');
        // Without '=' the position is npos and the substring is the whole body, so both spellings
        // go through the same lookup.
        const TLongOption& option = FindLongOption(body.substr(0, equals));
        // Messages name the option in full even when the user abbreviated it.
        const std::string spelled = "--" + std::string(option.name);
        if (equals != std::string_view::npos) {
            if (!option.takesArgument)
                Refuse(Said("option '%s' doesn't allow an argument", spelled));
            // Only the first '=' separates: --text=a=b gives the text "a=b", and --font= passes on
            // an empty value for the option itself to judge.
            Apply(option.option, std::string(body.substr(equals + 1)));
        } else if (option.takesArgument) {
            if (next_ >= words_.size()) Refuse(Said("option '%s' requires an argument", spelled));
            // The next word is taken whatever it looks like, so in "--output --frames" the second
            // word is the file name and not an option.
            Apply(option.option, std::string(words_[next_++]));
        } else {
            Apply(option.option, {});
        }
    }

    // -o and -j exist in short form; the argument is the rest of the word or the next word.
    void TakeShortOptions(std::string_view letters) {
        // Needs at least one letter, which Parse ensures by treating a lone dash as an operand.
        const char letter = letters.front();
        if (letter != 'o' && letter != 'j')
            Refuse(Said("invalid option -- '%s'", letters.substr(0, 1)));
        const TOption option = letter == 'o' ? TOption::Output : TOption::Jobs;
        // In "-j4" the value is the rest of the word, in "-j 4" the next word. Short options can't
        // be bundled: "-oj" names the file "j".
        if (letters.size() > 1) {
            Apply(option, std::string(letters.substr(1)));
        } else {
            if (next_ >= words_.size())
                Refuse(Said("option requires an argument -- '%s'", letters.substr(0, 1)));
            Apply(option, std::string(words_[next_++]));
        }
    }

    void Apply(TOption option, std::string argument) {
        switch (option) {
            case TOption::Output:
                // This is the only option refused when repeated; for others that take a value,
                // such as --size or --zoom, the last one wins.
                if (arguments_.output) Refuse(Tr("-o given more than once"));
                arguments_.output = std::move(argument);
                break;
            case TOption::Preview:
                arguments_.preview = true;
                break;
            case TOption::Show:
                // Only noted here; Check sets the mode once all words are read, as the options
                // that conflict with --show may come before or after it.
                show_ = true;
                break;
            case TOption::Help:
                Finish(TMode::Help);
                break;
            case TOption::Version:
                Finish(TMode::Version);
                break;
            case TOption::Jobs: {
                const std::optional<unsigned> workers = WorkersNamed(argument);
                if (!workers)
                    Refuse(Invalid("jobs", argument, Tr("a whole number from 1 to 1024")));
                arguments_.jobs = *workers;
                break;
            }
            default:
                ApplyOutputOption(option, argument);
                break;
        }
    }

    // Takes what Apply doesn't handle itself and passes on in turn what it doesn't know to the ink
    // and text functions.
    void ApplyOutputOption(TOption option, const std::string& argument) {
        switch (option) {
            case TOption::Size:
                ReadSize(argument, arguments_.packing);
                break;
            case TOption::Turn:
                if (argument != "0" && argument != "180")
                    Refuse(Invalid("turn", argument, Tr("0 or 180")));
                arguments_.packing.turn = argument == "0" ? 0 : 180;
                break;
            case TOption::Mirror:
                arguments_.packing.mirror = true;
                break;
            case TOption::Layout:
                if (argument != "pages" && argument != "rows")
                    Refuse(Invalid("layout", argument, Tr("pages or rows")));
                arguments_.packing.layout = argument == "rows" ? TLayout::Rows : TLayout::Pages;
                break;
            case TOption::BitOrder:
                if (argument != "lsb" && argument != "msb")
                    Refuse(Invalid("bit-order", argument, Tr("lsb or msb")));
                // Kept apart from the packing because the default depends on the layout, which may
                // still change; Check fills it in.
                bitOrder_ = argument == "lsb" ? TBitOrder::Lsb : TBitOrder::Msb;
                break;
            case TOption::Format:
                arguments_.format = FormatNamed(argument);
                if (!arguments_.format)
                    Refuse(Invalid("format", argument, Tr("coe, mif, mem, hex, bin or c")));
                break;
            case TOption::Frames:
                arguments_.frames = true;
                break;
            case TOption::PreviewPng:
                // The PNG needs a real file name; the standard stream is refused along with an
                // empty name.
                if (argument.empty() || argument == kStandardStream)
                    Refuse(Invalid("preview-png", argument, Tr("the name of a PNG file")));
                arguments_.previewPng = argument;
                break;
            case TOption::PanelColour: {
                const auto colour = PanelColourNamed(argument);
                if (!colour)
                    Refuse(Invalid("panel-colour", argument, Tr("white, blue, yellow or #rrggbb")));
                arguments_.panelColour = *colour;
                break;
            }
            case TOption::Zoom: {
                const auto zoom = NumberOf(argument);
                if (!zoom || *zoom < 1 || *zoom > kLargestZoom)
                    Refuse(Invalid("zoom", argument, Tr("a whole number from 1 to 64")));
                arguments_.zoom = *zoom;
                break;
            }
            default:
                // Both functions see each remaining option and ignore those of the other group. An
                // option handled in neither would be dropped without a message, so a new one needs
                // a case somewhere along this chain.
                ApplyInkOption(option, argument, arguments_.ink);
                ApplyTextOption(option, argument, arguments_.fonts);
                break;
        }
    }

    // What the text and glyph options ask for and what they can't go with.
    void CheckText() {
        // Called by Check after the last word, when the order of the options no longer matters. It
        // covers three cases in turn: making a glyph memory, showing one, and converting pictures
        // or text.
        const TTextArguments& text = arguments_.fonts;
        // Together with --show the ranges only describe the cells to be printed, so they don't
        // select the glyph mode.
        if (text.glyphs && !show_) {
            arguments_.mode = TMode::Glyphs;
            if (text.text) Refuse(Tr("--glyphs and --text can't go together"));
            if (text.font.empty()) Refuse(Tr("--glyphs needs --font"));
            // Must come before the baseline check below, which dereferences the cell.
            if (!text.cell) Refuse(Tr("--glyphs needs --cell WxH"));
            if (!arguments_.output) Refuse(Tr("--glyphs needs -o"));
            if (!arguments_.operands.empty()) Refuse(Tr("--glyphs takes no picture"));
            if (arguments_.frames || arguments_.previewPng)
                Refuse(Tr("--frames and --preview-png are for pictures"));
            // A baseline on the cell's lower edge is allowed: with --cell=8x16, 16 passes and 17
            // is refused.
            if (text.baseline && *text.baseline > text.cell->second)
                Refuse(Tr("--baseline lies below the cell"));
            return;
        }
        if (show_) {
            if (text.text || !text.font.empty() || text.fontSize || text.strict)
                Refuse(Tr("--show reads memory files: no --text, --font, --font-size or --strict"));
            return;
        }
        // Neither --glyphs nor --show is in force here, so these three would have nothing to act
        // on.
        if (text.cell || text.baseline || text.strict)
            Refuse(Tr("--cell, --baseline and --strict are for --glyphs"));
        if (!text.text && text.Any())
            Refuse(Tr("--font, --font-size, --align, --line-spacing and --text-at need --text"));
    }

    void Finish(TMode mode) {
        // Setting finished_ both stops the loop in Parse and skips Check, so the mode set here is
        // final.
        arguments_.mode = mode;
        finished_ = true;
    }

    void Check() {
        // Done before anything can return, because the glyph and show modes need the bit order as
        // well. An explicit --bit-order wins; otherwise the final layout decides.
        arguments_.packing.bitOrder =
            bitOrder_.value_or(DefaultBitOrder(arguments_.packing.layout));
        CheckText();
        // CheckText has already checked this mode in full. It takes no operands, so going on would
        // end in the message about a missing picture.
        if (arguments_.mode == TMode::Glyphs) return;
        if (show_) {
            arguments_.mode = TMode::Show;
            if (arguments_.output || arguments_.preview)
                Refuse(Tr("--show can't be combined with -o or --preview"));
            if (arguments_.frames)
                Refuse(Tr("--frames is for converting; --show reads every frame"));
            if (arguments_.operands.empty()) Refuse(Tr("missing COE file operand"));
            // One PNG name can't serve several shown files.
            if (arguments_.previewPng && arguments_.operands.size() > 1)
                Refuse(Tr("--preview-png takes one file to show"));
            return;
        }
        if (arguments_.fonts.text) {
            // The text alone, or over one picture.
            if (arguments_.operands.size() > 1) Refuse(Tr("--text takes one picture at most"));
            if (arguments_.operands.empty()) {
                // An output name is otherwise derived from the picture's name, and here there is
                // none.
                if (!arguments_.output) Refuse(Tr("--text without a picture needs -o"));
                if (arguments_.frames) Refuse(Tr("--frames needs pictures"));
                // An empty operand stands for "no picture", so the run has its one operand and
                // passes the check for a missing one below.
                arguments_.operands.emplace_back();
            }
        }
        if (arguments_.operands.empty()) Refuse(Tr("missing picture operand"));
        if (arguments_.frames && !arguments_.output)
            Refuse(Tr("--frames needs -o: all pictures go into one memory file"));
        // Several pictures can share one output only when --frames joins them into a single
        // memory.
        if (arguments_.output && arguments_.operands.size() > 1 && !arguments_.frames)
            Refuse(Tr("-o takes one picture only"));
        if (arguments_.previewPng && arguments_.previewPng == arguments_.output)
            Refuse(Tr("--preview-png and -o name the same file"));
        if (arguments_.previewPng && arguments_.operands.size() > 1 && !arguments_.frames)
            Refuse(Tr("--preview-png takes one picture, or several with --frames"));
        // Both would write to standard output and mix the preview into the memory text. An output
        // that wasn't given doesn't equal the stream's name, so a plain --preview passes.
        if (arguments_.output == kStandardStream && arguments_.preview) {
            Refuse(Tr("--preview can't go with -o -: the COE text takes standard output"));
        }
    }

    std::span<const std::string_view> words_;
    // Index of the first word not yet taken, shared by the loop in Parse and the functions that
    // fetch an option's value.
    std::size_t next_ = 0;
    bool finished_ = false;
    bool show_ = false;
    // Stays empty unless --bit-order is given, which tells an explicit choice from the layout's
    // default.
    std::optional<TBitOrder> bitOrder_;
    TArguments arguments_;
};

}  // namespace

TArguments ParseArguments(std::span<const std::string_view> words) {
    return TParser(words).Parse();
}

// An explicit --format beats the extension of -o, and COE is the fallback for an unknown
// extension, for standard output and for no -o at all. So --format=hex with -o x.mif writes Intel
// HEX.
TFormat OutputFormat(const TArguments& arguments) {
    if (arguments.format) return *arguments.format;
    if (arguments.output && *arguments.output != kStandardStream)
        return FormatOfPath(*arguments.output).value_or(TFormat::Coe);
    return TFormat::Coe;
}

// Decided for each path on its own, as one --show run may name files of different formats;
// --format, when given, holds for all of them. Standard input has no extension and is read as COE.
TFormat ShownFormat(const TArguments& arguments, const std::string& path) {
    if (arguments.format) return *arguments.format;
    if (path == kStandardStream) return TFormat::Coe;
    return FormatOfPath(path).value_or(TFormat::Coe);
}

// The two parts are translated separately and then joined; one side must be a std::string for the
// + to concatenate. The limits and defaults in the text repeat those the parser enforces, so a
// change to one needs the other.
std::string UsageText() {
    return Tr(R"(Usage: oled2coe [OPTION]... PICTURE...
  or:  oled2coe --show [OPTION]... MEMORY-FILE...
Convert each PICTURE into a memory-initialisation file for a monochrome OLED
(a COE file for a 128x32 panel by default), written beside it under its name
with the format's extension, and print the path of each file written.

  -o, --output=FILE  write the memory file to FILE instead (one PICTURE only,
                       unless --frames); with FILE -, write to standard output
      --preview      also print the converted frame as the display shows it
  -j, --jobs=N       convert with N workers at once (default: one per
                       processor, at most 8); paths and messages still come
                       in the order of the pictures; -j 1 takes one at a time
      --show         check each MEMORY-FILE and print the frames it holds;
                       MEMORY-FILE - is standard input
      --help         display this help and exit
      --version      output version information and exit

The panel and its memory (for converting and for --show alike):
      --size=WxH       the panel: W from 1 to 1024, H a multiple of 8 up to
                         1024 (default 128x32)
      --turn=0|180     turn the picture before packing (default 180)
      --mirror         mirror it left to right after the turn
      --layout=pages|rows  pages: bands of 8 rows, a byte a column (default);
                         rows: row after row, 8 pixels a byte
      --bit-order=lsb|msb  the bit of a byte's first pixel: 0 (lsb, default
                         for pages) or 7 (msb, default for rows)
      --format=FORMAT  coe, mif, mem ($readmemh), hex (Intel HEX), bin or c
                         (a C header); default from the extension of -o
                         (.coe .mif .mem .hex .bin .h), else coe
      --frames         every PICTURE (every frame of an animation) into one
                         memory, one frame after another; needs -o
      --preview-png=FILE  also write a PNG picture of the frames as the panel
                         lights them
      --panel-colour=COLOUR  white (default), blue, yellow or #rrggbb
      --zoom=N         each pixel an N x N square in the PNG (default 4)

What counts as ink:
      --threshold=N    ink where the brightness 0.299 R + 0.587 G + 0.114 B
                         is below N (0 to 255)
      --background=white|black  what transparent pixels are composited onto,
                         and what lies beyond the picture's edges under
                         --threshold, --dither and --fit (default white)
      --dither=floyd-steinberg|atkinson|ordered  spread grey into dots
                         (ordered: 8x8 Bayer); the level is --threshold, or 128
      --invert         swap ink and blank, for designs drawn white on black
      --offset=X,Y     take the panel's region from (X, Y) instead of (0, 0)
      --fit            scale the whole picture to fit, keeping its aspect
                         ratio, centred on the background
      --quiet          print no warnings

Pictures: Windows bitmaps (.bmp), icons (.ico), metafiles (.wmf, .emf), PNG
(.png), JPEG (.jpg, .jpeg) and GIF (.gif, the first frame). By default only
the top-left 128x32 pixels count, every pixel that is not pure white is ink
(beyond the picture's edges too), and the frame is turned by 180 degrees
before it is packed into 512 bytes, exactly as the window program does;
icons, metafiles, PNG, JPEG and GIF pictures are composited onto white first.
Warnings on standard error point out grey and transparent pixels and
pictures that are cropped or padded.
The preview prints two pixel rows to a line: a full block is ink in both
rows, an upper or lower half block ink in one.

Exit status:
 0  if all went well,
 1  if a picture or memory file could not be converted, written or read,
 2  if the command line was wrong.
)") + std::string(Tr(R"(
Text and glyph memories:
  oled2coe --text=STRING [OPTION]... -o FILE [PICTURE]
  oled2coe --glyphs=RANGES --font=FONT --cell=WxH [OPTION]... -o FILE
      --text=STRING    draw STRING onto the panel (\n between lines), alone
                         or over PICTURE; packed and written as a picture is
      --font=FONT      a font name fontconfig knows, or a font file (TrueType,
                         OpenType, BDF, PCF); default sans-serif; what it
                         lacks comes from other installed fonts
      --font-size=PX   the em in pixels (default: the height over the lines)
      --align=left|centre|right  each line within the panel (default left)
      --line-spacing=N  N pixels from one baseline to the next
      --text-at=X,Y    the text's top-left (default 0,0)
      --threshold=N    anti-aliased glyphs, ink where 255 - coverage < N
                         (default: crisp glyphs)
      --glyphs=RANGES  a glyph memory: one cell a character, in code order;
                         RANGES such as 0x20-0x7E,0xA5, or a file of the
                         characters (UTF-8)
      --cell=WxH       the cell of each glyph, 1 to 256 pixels a side;
                         --layout and --bit-order pack it (pages pad H to
                         whole bands of 8)
      --baseline=N     the baseline N rows below the cell's top (default:
                         the font's ascender)
      --strict         refuse glyphs the cell cuts off instead of warning
  --show --cell=WxH [--glyphs=RANGES] MEMORY-FILE prints a glyph memory's
  cells with their codes.
)"));
}
