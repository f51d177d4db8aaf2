// A font file's face where FreeType's own file calls take the program's paths as they are (every
// system but Windows, whose side opens it through ours: windows/FontLookup.cpp).
#include "platform/fonts/Font.h"

FT_Error NewFace(FT_Library library, const TFontFile& file, FT_Face* face) {
    return FT_New_Face(library, file.path.c_str(), file.index, face);
}
