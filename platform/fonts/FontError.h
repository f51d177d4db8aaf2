#pragma once

#include <string>

#include "core/Exception.h"

// What can go wrong in the fonts room, as an id the front end turns into its user's text; the
// argument is what the text names (a file, a font name, a range).
enum class TFontMessage {
    NotAFont,      // the file is not a font FreeType reads
    NoFontNamed,   // fontconfig knows no font of that name
    NoFontFile,    // the font file can't be opened
    EmptyRange,    // a range of codes that holds none, or none at all
    BadRange,      // a range word that is not a code or two codes
    BadText,       // text that is not UTF-8
    NoShaper,      // the shaping library can't be loaded
    CellTooSmall,  // --strict: glyphs don't fit the cell
};

// A font failure: the id and its argument, the English text as what(), and a short reason.
class EFontError : public Exception {
public:
    EFontError(TFontMessage id, std::string argument, std::string reason = {});
    TFontMessage Id() const { return id_; }
    const std::string& Argument() const { return argument_; }

private:
    TFontMessage id_;
    std::string argument_;
};

// The English text of an id, "%s" standing for its argument.
const char* EnglishFontMessage(TFontMessage id);
