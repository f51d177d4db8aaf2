#pragma once

#include <span>
#include <string>
#include <string_view>

// What a failure says, as an id: each front end turns it into the text it owes its user (the
// window its own Japanese texts, the command line its catalogue for the locale). EnglishText is
// the text in English, with "%s" where the arguments go, in order; it is the command line's
// catalogue key too, so it never changes without the catalogue.
enum class TMessage {
    // A text its raiser has already made for its user (a front end's own refusals).
    Text,
    // Reading pictures.
    UnknownExtension,  // %s: the extension
    NoExtension,       // %s: the file's name
    FileOpen,          // %s: the path
    StreamRead,
    BadBitmap,
    BadIcon,
    BadMetafile,
    BadPng,
    BadJpeg,
    BadGif,
    CanvasNeedsBitmap,
    OutOfMemory,
    // Writing files.
    FileCreate,  // %s: the path
    FileWrite,   // %s: the path
    // Memory files read back (a fault's line travels with ECoeFormatError).
    MemoryFileTooLarge,
    // Fonts, text and glyph memories.
    NotAFont,       // %s: the file
    NoFontNamed,    // %s: the name
    NoFontFile,     // %s: the path
    EmptyRange,     // %s: the range
    BadRange,       // %s: the word that is no range
    BadText,        // %s: the text
    NoShaper,       // %s: why the shaping library can't be loaded
    CellTooSmall,   // %s: the glyphs cut off
    TooManyGlyphs,  // %s: how many glyphs, %s: the cell
    // -- the memory formats' text faults follow here --
    // Any of the text formats.
    CommentNotClosed,  // %s: the quoted closing mark
    ValueNotNumber,    // %s: the quoted value
    ValueTooLarge,     // %s: the quoted value
    AddressNotNumber,  // %s: the quoted address
    AddressTooLarge,   // %s: the quoted address
    MoreValuesThanRead,
    ExpectedKeyword,  // %s: the quoted rest of the line
    // COE.
    CoeExpectedEquals,  // %s: the quoted keyword
    CoeRadixTwice,
    CoeVectorBeforeRadix,
    CoeTextAfterVector,  // %s: the quoted rest of the line
    CoeUnknownKeyword,   // %s: the quoted keyword
    CoeNoRadix,
    CoeNoVector,
    CoeRadixWithoutValue,
    CoeUnknownRadix,    // %s: the quoted radix
    CoeRadixNotEnded,   // %s: the quoted rest of the line
    CoeVectorNotEnded,  // %s: the number of values read
    CoeNoValues,
    CoeEmptyValue,          // %s: the value's number
    CoeEmptyBetweenCommas,  // %s: the value's number
    CoeEmptyBeforeEnd,      // %s: the value's number
    CoeOneTooMany,          // %s, %s: the value's number and the quoted value
    CoeTooFewValues,        // %s: the number of values read
    CoeNotHex,              // %s, %s: the value's number and the quoted value
    CoeNotDecimal,          // %s, %s: the value's number and the quoted value
    CoeNotBinary,           // %s, %s: the value's number and the quoted value
    CoeHexTooWide,          // %s, %s: the value's number and the quoted value
    CoeDecimalTooWide,      // %s, %s: the value's number and the quoted value
    CoeBinaryTooWide,       // %s, %s: the value's number and the quoted value
    // MIF.
    MifUnknownRadix,    // %s: the quoted radix
    MifExpected,        // %s, %s: the quoted mark wanted and the quoted rest of the line
    MifTextAfterEnd,    // %s: the quoted rest of the line
    MifWidth,           // %s: the quoted width
    MifDepthNotNumber,  // %s: the quoted depth
    MifDepthTooLarge,   // %s: the quoted depth
    MifUnknownKeyword,  // %s: the quoted keyword
    MifNoDepth,
    MifNoBegin,
    MifRangeWithoutDots,
    MifBackwardRange,
    MifEntryNotEnded,
    MifEntryWithoutValue,
    MifEntryBeyondDepth,  // %s: the depth
    // $readmemh text.
    MemUnexpected,  // %s: the quoted rest of the line
    MemNoValues,
    // Intel HEX.
    HexRecordDigits,   // %s: the number of digits
    HexByteNotNumber,  // %s: the quoted digits
    HexRecordLength,   // %s, %s: the length the record gives and its data bytes
    HexChecksum,
    HexNoEndRecord,
    HexNotRecord,  // %s: the quoted line
    HexBeyondMemory,
    HexNoData,
    HexOverlap,  // %s: the address, in hex
    // Any memory file.
    MemoryWithoutValues,  // %s: the most bytes
    HexTextAfterEnd,      // %s: the quoted rest of the line
    HexAddressRecord,
    HexUnknownRecord,  // %s: the record type
    // C header.
    CNoInitialiser,
    CNotClosed,
    CExpectedValue,      // %s: the quoted rest of the line
    CExpectedSeparator,  // %s: the quoted rest of the line
    CNoValues,
    // LVGL images.
    LvglNoFormat,  // %s: the pixel format
    LvglTooLarge,  // %s, %s: the image's width and height; %s: the version; %s: its largest side
    // Palette files (a text fault's line travels with ECoeFormatError).
    PaletteNotColour,        // %s: the quoted line
    PaletteChannelTooLarge,  // %s: the quoted number
    PaletteNoColours,
    PaletteTooManyColours,  // %s: the colour's number; %s: how many the indices reach
    PictureNoPalette,
    PaletteNotText,
    // Font formats.
    FontFormatOfGlyphs,  // %s: the format's word
    GlyphFontCode,       // %s: the code
    GlyphFontTooLarge,   // %s: the code; %s: the format's word
    // Bounded reading.
    PictureTooLarge,  // %s, %s: the picture's width and height; %s: the budget in pixels
    // %s, %s: the picture's width and height; %s: the memory its decoding holds ("72 MB"); %s:
    // that the budget allows; %s: the budget in pixels; %s: the budget that reads it
    PictureHoldsTooMuch,
    TooManyFrames,   // %s: the most frames allowed
    FramesTooLarge,  // %s: the budget in pixels, which the frames kept whole exceed together
    // Standard input.
    NotAPicture,
    PipedPictureTooLarge,  // %s: the bound, as "1 GiB"
};

std::string_view EnglishText(TMessage id);

// `pattern` with each "%s" replaced by the next argument (a missing one by nothing).
std::string FormatMessage(std::string_view pattern, std::span<const std::string> arguments);
std::string FormatMessage(std::string_view pattern, std::string_view argument);
