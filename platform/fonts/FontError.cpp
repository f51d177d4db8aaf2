/*
 * Turns a font message id and the one thing it names into the English text of an exception.
 */
#include "platform/fonts/FontError.h"

// Marks a text for the catalogue of the program that shows it, where it is translated.
#define N_(text) text

// Each format holds one %s, which the constructor fills with its argument, so a new message must
// hold one too.
const char* EnglishFontMessage(TFontMessage id) {
    switch (id) {
        case TFontMessage::NotAFont:
            return N_("%s is not a font file");
        case TFontMessage::NoFontNamed:
            return N_("no font named '%s' is installed");
        case TFontMessage::NoFontFile:
            return N_("can't open the font file %s");
        case TFontMessage::EmptyRange:
            return N_("the range '%s' holds no characters");
        case TFontMessage::BadRange:
            return N_("invalid character range '%s': give codes such as 0x20-0x7E,0xA5");
        case TFontMessage::BadText:
            return N_("the text '%s' is not valid UTF-8");
        case TFontMessage::NoShaper:
            return N_("the text shaping library can't be loaded (%s)");
        case TFontMessage::CellTooSmall:
            return N_("the cell is too small for the glyphs %s");
    }
    // Reached only by an id outside the cases above; the message is then the bare argument.
    return "%s";
}

// The base is initialized before the members, so argument is formatted into the text before it is
// moved into argument_.
EFontError::EFontError(TFontMessage id, std::string argument, std::string reason)
    : Exception(FormatMessage(EnglishFontMessage(id), argument), std::move(reason)),
      id_(id),
      argument_(std::move(argument)) {}
