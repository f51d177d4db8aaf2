// A font file's face and its bytes for the shaper where FreeType's and HarfBuzz's own file calls
// take the program's paths as they are (every system but Windows, whose side opens them through
// ours: windows/FontLookup.cpp).
#include "platform/fonts/Font.h"

#include <hb.h>

FT_Error NewFace(FT_Library library, const TFontFile& file, FT_Face* face) {
    return FT_New_Face(library, file.path.c_str(), file.index, face);
}

hb_blob_t* FontFileBlob(const TFontFile& file) {
    return hb_blob_create_from_file(file.path.c_str());
}
