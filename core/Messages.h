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
    // -- the memory formats' text faults follow here --
    // Bounded reading.
    PictureTooLarge,  // %s, %s: the picture's width and height; %s: the budget in pixels
};

std::string_view EnglishText(TMessage id);

// `pattern` with each "%s" replaced by the next argument (a missing one by nothing).
std::string FormatMessage(std::string_view pattern, std::span<const std::string> arguments);
std::string FormatMessage(std::string_view pattern, std::string_view argument);
