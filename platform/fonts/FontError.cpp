#include "platform/fonts/FontError.h"

const char* EnglishFontMessage(TFontMessage id) {
    switch (id) {
        case TFontMessage::NotAFont:
            return "%s is not a font file";
        case TFontMessage::NoFontNamed:
            return "no font named '%s' is installed";
        case TFontMessage::NoFontFile:
            return "can't open the font file %s";
        case TFontMessage::EmptyRange:
            return "the range '%s' holds no characters";
        case TFontMessage::BadRange:
            return "invalid character range '%s': give codes such as 0x20-0x7E,0xA5";
        case TFontMessage::BadText:
            return "the text '%s' is not valid UTF-8";
        case TFontMessage::NoShaper:
            return "the text shaping library can't be loaded (%s)";
        case TFontMessage::CellTooSmall:
            return "the cell is too small for the glyphs %s";
    }
    return "%s";
}

EFontError::EFontError(TFontMessage id, std::string argument, std::string reason)
    : Exception(FormatMessage(EnglishFontMessage(id), argument), std::move(reason)),
      id_(id),
      argument_(std::move(argument)) {}
