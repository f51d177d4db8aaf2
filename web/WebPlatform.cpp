// What the browser build has instead of the system's: fonts are the files the page gives (the
// bundled DejaVu Sans for the generic names), and HarfBuzz is linked into the module.
#include <hb.h>

#include <unistd.h>

#include <cstring>

#include "platform/fonts/Font.h"
#include "platform/fonts/FontError.h"

namespace {

constexpr const char* kBundledFont = "/fonts/DejaVuSans.ttf";

std::string Folded(std::string_view text) {
    std::string folded;
    for (const char c : text)
        if (c != ' ' && c != '-' && c != '_')
            folded += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return folded;
}

}  // namespace

TFontFile FontFileNamed(const std::string& name) {
    static constexpr std::string_view kBundledNames[] = {
        "dejavusans", "sans", "sansserif", "systemui", "serif", "mono", "monospace"};
    const std::string folded = Folded(name);
    for (const std::string_view known : kBundledNames)
        if (folded == known) return {kBundledFont, 0};
    throw EFontError(TMessage::NoFontNamed, name);
}

// Metafiles' fonts by pattern: the bundled one, once the page has it, stands for every family.
std::optional<TFontFile> FontFileMatching(const std::string&) {
    if (::access(kBundledFont, R_OK) != 0) return std::nullopt;
    return TFontFile{kBundledFont, 0};
}

// The page has no font collection to fall back on.
std::optional<TFontFile> FallbackFontFor(char32_t, const std::string&) { return std::nullopt; }

extern "C" void* WebHarfBuzzOpen(const char*, int) {
    static int linkedIn;
    return &linkedIn;
}

extern "C" void* WebHarfBuzzSymbol(void*, const char* name) {
    struct TSymbol {
        const char* name;
        void* function;
    };
#define OLED_HB(function) \
    { #function, reinterpret_cast < void*>(&function) }
    static const TSymbol kSymbols[] = {
        OLED_HB(hb_blob_create_from_file),
        OLED_HB(hb_blob_destroy),
        OLED_HB(hb_buffer_add_utf32),
        OLED_HB(hb_buffer_create),
        OLED_HB(hb_buffer_destroy),
        OLED_HB(hb_buffer_get_glyph_infos),
        OLED_HB(hb_buffer_get_glyph_positions),
        OLED_HB(hb_buffer_guess_segment_properties),
        OLED_HB(hb_face_create),
        OLED_HB(hb_face_destroy),
        OLED_HB(hb_font_create),
        OLED_HB(hb_font_destroy),
        OLED_HB(hb_font_get_glyph_h_advance),
        OLED_HB(hb_font_set_scale),
        OLED_HB(hb_shape),
        OLED_HB(hb_unicode_funcs_get_default),
        OLED_HB(hb_unicode_general_category),
    };
#undef OLED_HB
    for (const TSymbol& symbol : kSymbols)
        if (std::strcmp(symbol.name, name) == 0) return symbol.function;
    return nullptr;
}
