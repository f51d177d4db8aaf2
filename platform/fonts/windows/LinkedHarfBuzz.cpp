#include <dlfcn.h>
#include <hb.h>

#include <cstring>
#include <iterator>

namespace {

struct TLinked {
    const char* name;
    void* function;
};

#define OLED_LINKED(function) \
    { #function, reinterpret_cast < void*>(&function) }
const TLinked kLinked[] = {
    OLED_LINKED(hb_blob_create_from_file),
    OLED_LINKED(hb_blob_destroy),
    OLED_LINKED(hb_face_create),
    OLED_LINKED(hb_face_destroy),
    OLED_LINKED(hb_font_create),
    OLED_LINKED(hb_font_destroy),
    OLED_LINKED(hb_font_set_scale),
    OLED_LINKED(hb_font_get_glyph_h_advance),
    OLED_LINKED(hb_buffer_create),
    OLED_LINKED(hb_buffer_destroy),
    OLED_LINKED(hb_buffer_add_utf32),
    OLED_LINKED(hb_buffer_guess_segment_properties),
    OLED_LINKED(hb_buffer_set_direction),
    OLED_LINKED(hb_buffer_set_script),
    OLED_LINKED(hb_buffer_get_glyph_infos),
    OLED_LINKED(hb_buffer_get_glyph_positions),
    OLED_LINKED(hb_shape),
    OLED_LINKED(hb_unicode_funcs_get_default),
    OLED_LINKED(hb_unicode_general_category),
    OLED_LINKED(hb_unicode_script),
};
#undef OLED_LINKED

}  // namespace

void* dlopen(const char*, int) { return const_cast<TLinked*>(kLinked); }

void* dlsym(void*, const char* name) {
    for (const TLinked& linked : kLinked)
        if (std::strcmp(linked.name, name) == 0) return linked.function;
    return nullptr;
}
