// Glyph memories as values (oledcoe/glyphs.h): the options as oled2coe --glyphs ... -o - takes
// them, through the engine's one glyph memory.
#include <exception>
#include <new>

#include "core/Exception.h"
#include "core/convert/Arguments.h"
#include "core/convert/GlyphMemory.h"
#include "library/Rooms.h"
#include "oledcoe/glyphs.h"

namespace {

// The largest cell oled2coe takes, a side.
constexpr int kLargestCell = 256;

}  // namespace

OLEDCOE_BEGIN_NAMESPACE

GlyphRom MakeGlyphRom(const GlyphRomOptions& options) {
    // Gives the wording shared with the rest of the library: a cell of 300x16 is refused as "the
    // cell 300x16 is none of its values".
    const auto refused = [](const std::string& what) { return ApiBadValue(what); };
    if (options.cellWidth < 1 || options.cellWidth > kLargestCell || options.cellHeight < 1 ||
        options.cellHeight > kLargestCell)
        throw refused("the cell " + std::to_string(options.cellWidth) + "x" +
                      std::to_string(options.cellHeight));
    // The three optional numbers are tested only when they are set; one left unset is passed on
    // unset. The limits themselves are allowed, so a baseline of 0 or 256 and a threshold of 0 or
    // 255 pass.
    if (options.baseline && (*options.baseline < 0 || *options.baseline > kLargestCell))
        throw refused("the baseline " + std::to_string(*options.baseline));
    if (options.threshold && (*options.threshold < 0 || *options.threshold > 255))
        throw refused("the threshold " + std::to_string(*options.threshold));
    if (options.pixelSize && (*options.pixelSize < 1 || *options.pixelSize > 1024))
        throw refused("the pixel size " + std::to_string(*options.pixelSize));
    // The enums are tested as integers because a caller can cast any number to them. The format
    // must be checked before it is used as an index into kFormats below, also when a font format
    // then takes its place.
    const int format = static_cast<int>(options.format);
    const int fontFormat = static_cast<int>(options.fontFormat);
    if (format < 0 || format > static_cast<int>(Format::Xbm)) throw refused("the format");
    if (fontFormat < 0 || fontFormat > static_cast<int>(FontFormat::U8g2))
        throw refused("the font format");
    if (static_cast<int>(options.layout) < 0 || static_cast<int>(options.layout) > 1 ||
        static_cast<int>(options.bitOrder) < 0 || static_cast<int>(options.bitOrder) > 1)
        throw refused("the layout or bit order");

    // From here the options are put where the command line's parser would put them. The stream as
    // output means that the text comes back as a value and no file is written.
    TArguments arguments;
    arguments.mode = TMode::Glyphs;
    arguments.output = std::string(kStandardStream);
    TTextOptions& fonts = arguments.fonts;
    fonts.font = options.font;
    fonts.glyphs = options.codes;
    fonts.glyphOrder = options.order;
    fonts.cell = std::pair{options.cellWidth, options.cellHeight};
    fonts.baseline = options.baseline;
    fonts.fontSize = options.pixelSize;
    fonts.strict = options.strict;
    arguments.ink.threshold = options.threshold;
    arguments.ink.invert = options.invert;
    // The two flags have opposite senses: asking for warnings means not being quiet.
    arguments.ink.quiet = !options.warnings;
    arguments.packing.layout = options.layout == Layout::Pages ? TLayout::Pages : TLayout::Rows;
    arguments.packing.bitOrder =
        options.bitOrder == BitOrder::Lsb ? TBitOrder::Lsb : TBitOrder::Msb;
    // Indexed by the number of the API's Format, so the entries must stay in that enum's order,
    // with Xbm last as the check above assumes.
    static constexpr TFormat kFormats[] = {TFormat::Coe, TFormat::Mif, TFormat::Mem, TFormat::Hex,
                                           TFormat::Bin, TFormat::C,   TFormat::Xbm};
    // A font format wins over the memory format, which counts only when neither font format is
    // chosen.
    arguments.format = options.fontFormat == FontFormat::AdafruitGfx ? TFormat::GfxFont
                       : options.fontFormat == FontFormat::U8g2      ? TFormat::U8g2Font
                                                                     : kFormats[format];
    // An empty name means none was given, so the field stays unset instead of holding an empty
    // string.
    if (!options.name.empty()) arguments.name = options.name;
    try {
        TGlyphMemory memory = GlyphMemoryOf(arguments);
        GlyphRom rom{
            std::move(memory.text), std::move(memory.warnings), {}, std::move(memory.codes)};
        // The cells need converting one by one, so they are added after the parts that can simply
        // be moved.
        for (const TInkGrid& cell : memory.cells) rom.cells.push_back(ApiGridOf(cell));
        return rom;
    } catch (const Exception& failure) {
        throw Error(ApiCodeOf(failure), static_cast<int>(failure.Id()), failure.what(),
                    failure.Reason());
    } catch (const std::bad_alloc&) {
        // std::bad_alloc has neither id nor wording of its own, so the rooms' exception is made to
        // supply them.
        const EOutOfMemory failure;
        throw Error(ErrorCode::OutOfMemory, static_cast<int>(failure.Id()), failure.what(), {});
    }
}

OLEDCOE_END_NAMESPACE
