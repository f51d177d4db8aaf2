/*
 * Turns a message id and its arguments into English text. EnglishText looks the id up in a
 * constant table and gives back a pattern; FormatMessage then fills the pattern's "%s" places with
 * the arguments, from left to right. The two steps are separate, so a pattern from another source,
 * such as a translation, can be filled by the same rules. The table is fixed at compile time and
 * the functions share no other state.
 */
#include "core/Messages.h"

#include <array>
#include <utility>

namespace {

// The view points at a string literal, which lives as long as the program, so EnglishText can hand
// it out without copying.
struct TEnglish {
    TMessage id;
    std::string_view text;
};

// Marks a text for the command line's catalogue.
#define N_(text) text

// The "%s" places are filled by position, so their number and order in a text are a contract with
// the code that raises the id: "expected %s, found %s" needs the expected thing first. A rewording
// that swaps them still compiles and shows only in the output. Rows may stand in any order,
// because the lookup compares ids; if an id stood twice, the first row would win. Some texts spell
// out a limit, such as the display's 512 values, and have to change along with it. TMessage::Text
// goes without N_ because its pattern has no words to translate.
constexpr TEnglish kEnglish[] = {
    {TMessage::Text, "%s"},
    {TMessage::UnknownExtension, N_("pictures with the extension .%s can't be read")},
    {TMessage::NoExtension,
     N_("%s has no extension to tell its picture kind (.bmp, .png, .jpg, ...)")},
    {TMessage::FileOpen, N_("can't open the file %s")},
    {TMessage::StreamRead, N_("error reading from the stream")},
    {TMessage::BadBitmap, N_("the bitmap image is not valid")},
    {TMessage::BadIcon, N_("the icon image is not valid")},
    {TMessage::BadMetafile, N_("the metafile is not valid")},
    {TMessage::BadPng, N_("the PNG image is not valid")},
    {TMessage::BadJpeg, N_("the JPEG image is not valid")},
    {TMessage::BadGif, N_("the GIF image is not valid")},
    {TMessage::CanvasNeedsBitmap, N_("the image can be changed only while it holds a bitmap")},
    {TMessage::OutOfMemory, N_("there is not enough memory")},
    {TMessage::FileCreate, N_("can't create the file %s")},
    {TMessage::FileWrite, N_("can't write to the file %s")},
    {TMessage::MemoryFileTooLarge, N_("more than 512 MiB: too large for a memory file")},
    // The memory formats' text faults.
    {TMessage::CommentNotClosed, N_("a comment is never closed by %s")},
    {TMessage::ValueNotNumber, N_("value %s is not a number")},
    {TMessage::ValueTooLarge, N_("value %s is too large")},
    {TMessage::AddressNotNumber, N_("address %s is not a number")},
    {TMessage::AddressTooLarge, N_("address %s is too large")},
    {TMessage::MoreValuesThanRead, N_("more values than oled2coe reads")},
    {TMessage::ExpectedKeyword, N_("expected a keyword, found %s")},
    {TMessage::CoeExpectedEquals, N_("expected '=' after %s")},
    {TMessage::CoeRadixTwice, N_("memory_initialization_radix given twice")},
    {TMessage::CoeVectorBeforeRadix,
     N_("memory_initialization_vector comes before memory_initialization_radix")},
    {TMessage::CoeTextAfterVector, N_("text after the end of the vector: %s")},
    {TMessage::CoeUnknownKeyword,
     N_("unknown keyword %s (a memory image has memory_initialization_radix and "
        "memory_initialization_vector)")},
    {TMessage::CoeNoRadix, N_("no memory_initialization_radix")},
    {TMessage::CoeNoVector, N_("no memory_initialization_vector")},
    {TMessage::CoeRadixWithoutValue, N_("memory_initialization_radix has no value")},
    {TMessage::CoeUnknownRadix, N_("radix %s: a memory image is in radix 2, 10 or 16")},
    {TMessage::CoeRadixNotEnded, N_("expected ';' after the radix, found %s")},
    {TMessage::CoeVectorNotEnded, N_("the vector has no closing ';' after %s values")},
    {TMessage::CoeNoValues, N_("the vector has no values")},
    {TMessage::CoeEmptyValue, N_("empty value #%s")},
    {TMessage::CoeEmptyBetweenCommas, N_("empty value #%s between two commas")},
    {TMessage::CoeEmptyBeforeEnd, N_("empty value #%s between ',' and ';' (a ';' ends the vector, "
                                     "so no comment can stand among the values)")},
    {TMessage::CoeOneTooMany, N_("value #%s %s is one too many: the display holds 512 values")},
    {TMessage::CoeTooFewValues, N_("the vector ends after %s values; the display needs 512")},
    {TMessage::CoeNotHex, N_("value #%s %s is not a hex number")},
    {TMessage::CoeNotDecimal, N_("value #%s %s is not a decimal number")},
    {TMessage::CoeNotBinary, N_("value #%s %s is not a binary number")},
    {TMessage::CoeHexTooWide,
     N_("value #%s %s has more than two hex digits, wider than the memory's 8 bits")},
    {TMessage::CoeDecimalTooWide,
     N_("value #%s %s is more than 255, wider than the memory's 8 bits")},
    {TMessage::CoeBinaryTooWide,
     N_("value #%s %s has more than eight binary digits, wider than the memory's 8 bits")},
    {TMessage::MifUnknownRadix, N_("unknown radix %s (HEX, DEC, UNS, OCT or BIN)")},
    {TMessage::MifExpected, N_("expected %s, found %s")},
    {TMessage::MifTextAfterEnd, N_("text after END: %s")},
    {TMessage::MifWidth, N_("WIDTH %s: the panel's memory is 8 bits wide")},
    {TMessage::MifDepthNotNumber, N_("DEPTH %s is not a number")},
    {TMessage::MifDepthTooLarge, N_("DEPTH %s is too large")},
    {TMessage::MifUnknownKeyword, N_("unknown keyword %s")},
    {TMessage::MifNoDepth, N_("no DEPTH before CONTENT")},
    {TMessage::MifNoBegin, N_("expected BEGIN after CONTENT")},
    {TMessage::MifRangeWithoutDots, N_("expected '..' in an address range")},
    {TMessage::MifBackwardRange, N_("an address range that runs backwards")},
    {TMessage::MifEntryNotEnded, N_("an entry without its ';'")},
    {TMessage::MifEntryWithoutValue, N_("an entry without a value")},
    {TMessage::MifEntryBeyondDepth, N_("an entry beyond DEPTH %s")},
    {TMessage::MemUnexpected, N_("unexpected %s")},
    {TMessage::MemNoValues, N_("no values")},
    {TMessage::HexRecordDigits,
     N_("a record of %s hex digits; a record has an even number, at least 10")},
    {TMessage::HexByteNotNumber, N_("byte %s is not a number")},
    {TMessage::HexRecordLength, N_("the record's length %s doesn't match its %s data bytes")},
    {TMessage::HexChecksum, N_("the record's checksum is wrong")},
    {TMessage::HexNoEndRecord, N_("no end-of-file record")},
    {TMessage::HexNotRecord, N_("a line that is no record: %s")},
    {TMessage::HexBeyondMemory, N_("data beyond what oled2coe reads")},
    {TMessage::HexNoData, N_("no data records")},
    {TMessage::HexOverlap, N_("a record overlaps earlier data at address %s")},
    {TMessage::MemoryWithoutValues,
     N_("the file leaves more than %s bytes of the memory without values")},
    {TMessage::HexTextAfterEnd, N_("text after the end-of-file record: %s")},
    {TMessage::HexAddressRecord, N_("an address record without two bytes")},
    {TMessage::HexUnknownRecord, N_("unknown record type %s")},
    {TMessage::CNoInitialiser, N_("no array initialiser '= {'")},
    {TMessage::CNotClosed, N_("the array has no closing '}'")},
    {TMessage::CExpectedValue, N_("expected a value, found %s")},
    {TMessage::CExpectedSeparator, N_("expected ',' or '}', found %s")},
    {TMessage::CNoValues, N_("the array has no values")},
    {TMessage::FontFormatOfGlyphs, N_("a %s font is made of glyphs (--glyphs), not of pictures")},
    {TMessage::GlyphFontCode, N_("a gfxfont holds the codes up to 0xFF, not %s")},
    {TMessage::GlyphFontTooLarge, N_("the glyph %s is too large for a %s font")},
    {TMessage::LvglNoFormat, N_("LVGL has no colour format for --pixel %s")},
    {TMessage::LvglTooLarge,
     N_("an image of %s x %s pixels is larger than an LVGL %s image holds (%s a side)")},
    {TMessage::PaletteNotColour,
     N_("%s is not a colour: give #rrggbb, 0xrrggbb or R,G,B from 0 to 255")},
    {TMessage::PaletteChannelTooLarge, N_("the channel %s is more than 255")},
    {TMessage::PaletteNoColours, N_("the palette holds no colours")},
    {TMessage::PaletteTooManyColours,
     N_("colour %s is one too many: the indices reach %s colours")},
    {TMessage::PictureNoPalette,
     N_("the picture has no palette of its own (a GIF or an indexed PNG has one)")},
    {TMessage::PaletteNotText,
     N_("not a palette: neither a GIF or PNG picture nor a text of colours")},
    // Bounded reading.
    {TMessage::PictureTooLarge,
     N_("the picture is %s x %s pixels, more than the %s allowed (--max-pixels N raises the "
        "limit)")},
    {TMessage::PictureHoldsTooMuch,
     N_("the picture is a progressive JPEG of %s x %s pixels whose decoding holds %s, more "
        "than the %s that --max-pixels %s allows (--max-pixels %s reads it)")},
    {TMessage::TooManyFrames,
     N_("the animation has more than the %s frames allowed (--max-frames N raises the limit)")},
    {TMessage::FramesTooLarge,
     N_("the frames hold more than the %s pixels allowed in all (--max-pixels N raises the "
        "limit)")},
    {TMessage::NotAPicture, N_("not a picture of a kind oled2coe reads")},
    {TMessage::PipedPictureTooLarge,
     N_("standard input holds more than %s: too large for a picture")},
    {TMessage::NotAFont, N_("%s is not a font file")},
    {TMessage::NoFontNamed, N_("no font named '%s' is installed")},
    {TMessage::NoFontFile, N_("can't open the font file %s")},
    {TMessage::EmptyRange, N_("the range '%s' holds no characters")},
    {TMessage::BadRange, N_("invalid character range '%s': give codes such as 0x20-0x7E,0xA5")},
    {TMessage::BadText, N_("the text '%s' is not valid UTF-8")},
    {TMessage::NoShaper, N_("the text shaping library can't be loaded (%s)")},
    {TMessage::CellTooSmall, N_("the cell is too small for the glyphs %s")},
    {TMessage::TooManyGlyphs, N_("%s glyphs in cells of %s are more than a glyph memory holds")},
};

}  // namespace

// Searches the table row by row, so ids need not be contiguous or sorted. What comes back is a
// pattern and not finished text: its "%s" places still have to go through FormatMessage.
std::string_view EnglishText(TMessage id) {
    for (const TEnglish& english : kEnglish)
        if (english.id == id) return english.text;
    // An id without a row gets the bare pattern, so its first argument still reaches the reader;
    // with no arguments the message comes out empty.
    return "%s";
}

// Copies the pattern piece by piece and puts the next argument at each mark. For "expected %s,
// found %s" with BEGIN and END the marks are at 9 and 19, and the result is "expected BEGIN, found
// END". Arguments are appended and never searched, so a file name that contains "%s" comes out as
// it is. Only "%s" is special: a lone '%' or a "%%" is copied unchanged.
std::string FormatMessage(std::string_view pattern, std::span<const std::string> arguments) {
    std::string text;
    // The extra 32 bytes are only an allowance for the arguments, to save reallocations; longer
    // ones still fit, as the string grows.
    text.reserve(pattern.size() + 32);
    std::size_t next = 0;
    // There is no step in the loop head: a pass either breaks off at the tail or moves `at` beyond
    // a mark, so the loop must end. A pattern that ends in "%s" leaves `at` equal to its size and
    // stops here, and an empty pattern gives an empty text.
    for (std::size_t at = 0; at < pattern.size();) {
        const std::size_t mark = pattern.find("%s", at);
        if (mark == std::string_view::npos) {
            // With no mark left, the rest of the pattern is plain text and goes in whole.
            text.append(pattern.substr(at));
            break;
        }
        text.append(pattern.substr(at, mark - at));
        // When the arguments run out, the remaining places become nothing and the span is not read
        // past its end. Surplus arguments are dropped without a sign.
        if (next < arguments.size()) text.append(arguments[next++]);
        // Steps over the two characters of "%s", so the same mark isn't found again.
        at = mark + 2;
    }
    return text;
}

// Spares a caller with a single argument from building a list; places after the first come out
// empty.
std::string FormatMessage(std::string_view pattern, std::string_view argument) {
    // The span taken by the other overload owns nothing, so this array keeps the copied argument
    // alive until that call returns.
    const std::string arguments[] = {std::string(argument)};
    // An array of std::string converts to a span but not to a string_view, so this picks the other
    // overload and does not call itself.
    return FormatMessage(pattern, arguments);
}
