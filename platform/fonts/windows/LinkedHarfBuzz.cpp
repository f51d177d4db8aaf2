#include <dlfcn.h>
#include <hb.h>
#include <windows.h>

#include <climits>
#include <cstring>
#include <iterator>
#include <string>

#include "platform/files/windows/WindowsPaths.h"

namespace {

// HarfBuzz's own reader of a font file takes the path in the C library's multibyte code page, so a
// name outside it (a Japanese file name under a Western locale) reads as no font: the file is
// mapped here by its UTF-8 path, long paths too, as HarfBuzz maps it. Empty when it can't be.
hb_blob_t* BlobOfFontFile(const char* path) {
    const std::wstring wide = SystemPath(path ? path : "");
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return hb_blob_get_empty();
    LARGE_INTEGER size{};
    HANDLE mapping = nullptr;
    if (GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart <= UINT_MAX)
        mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    CloseHandle(file);  // the mapping keeps the file open
    if (!mapping) return hb_blob_get_empty();
    void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    CloseHandle(mapping);  // the view keeps the mapping
    if (!view) return hb_blob_get_empty();
    return hb_blob_create(static_cast<const char*>(view), static_cast<unsigned>(size.QuadPart),
                          HB_MEMORY_MODE_READONLY_MAY_MAKE_WRITABLE, view,
                          [](void* mapped) { UnmapViewOfFile(mapped); });
}

struct TLinked {
    const char* name;
    void* function;
};

#define OLED_LINKED(function) \
    { #function, reinterpret_cast < void*>(&function) }
const TLinked kLinked[] = {
    {"hb_blob_create_from_file", reinterpret_cast<void*>(&BlobOfFontFile)},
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
