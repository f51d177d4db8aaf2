/* The floor of a line of text: FreeType alone renders the 1-bit glyphs of one line (no shaping,
 * no font lookup, the font given by its file) into a 128 x 32 frame, which is packed into the
 * 512 bytes of a COE file and written as the picture floor (bench/cli/minimal.c) writes one: a
 * new file beside the target, flushed, renamed over it, the folder flushed.
 *
 *   minimal_text FONT-FILE TEXT OUTPUT */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <ft2build.h>
#include FT_FREETYPE_H

enum { kWidth = 128, kHeight = 32 };

static unsigned char gInk[kHeight][kWidth];

static void Draw(const FT_Bitmap* bitmap, int left, int top) {
    for (unsigned y = 0; y < bitmap->rows; ++y)
        for (unsigned x = 0; x < bitmap->width; ++x) {
            const int px = left + (int)x, py = top + (int)y;
            const unsigned char byte = bitmap->buffer[y * (unsigned)bitmap->pitch + x / 8];
            if (px >= 0 && px < kWidth && py >= 0 && py < kHeight && (byte >> (7 - x % 8)) & 1)
                gInk[py][px] = 1;
        }
}

static int Replace(const char* target, const char* text, size_t size) {
    char temporary[4096], folder[4096];
    const char* slash = strrchr(target, '/');
    snprintf(temporary, sizeof temporary, "%s.tmp", target);
    snprintf(folder, sizeof folder, "%.*s", slash ? (int)(slash - target) : 1,
             slash ? target : ".");
    const int fd = open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0 || write(fd, text, size) != (ssize_t)size || fsync(fd) != 0 || close(fd) != 0)
        return -1;
    if (rename(temporary, target) != 0) return -1;
    const int dir = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return dir >= 0 && fsync(dir) == 0 && close(dir) == 0 ? 0 : -1;
}

int main(int argc, char** argv) {
    FT_Library library;
    FT_Face face;
    if (argc != 4 || FT_Init_FreeType(&library) || FT_New_Face(library, argv[1], 0, &face) ||
        FT_Set_Pixel_Sizes(face, 0, 24)) {
        fprintf(stderr, "usage: minimal_text FONT-FILE TEXT OUTPUT\n");
        return 2;
    }
    int pen = 0;
    const int baseline = 24;
    for (const char* c = argv[2]; *c; ++c) {
        if (FT_Load_Char(face, (unsigned char)*c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO)) continue;
        Draw(&face->glyph->bitmap, pen + face->glyph->bitmap_left,
             baseline - face->glyph->bitmap_top);
        pen += (int)(face->glyph->advance.x >> 6);
    }
    /* Four bands of eight rows, a byte a column, the band's top row in bit 0. */
    static const char kHead[] =
        "memory_initialization_radix=16;\r\nmemory_initialization_vector=\r\n";
    char text[2048];
    size_t size = strlen(kHead);
    memcpy(text, kHead, size);
    for (int i = 0; i < kWidth * kHeight / 8; ++i) {
        const int band = i / kWidth, x = i % kWidth;
        unsigned byte = 0;
        for (int bit = 0; bit < 8; ++bit) byte |= (unsigned)gInk[band * 8 + bit][x] << bit;
        size += (size_t)sprintf(text + size, "%02X%s", byte,
                                i + 1 == kWidth * kHeight / 8 ? ";\r\n"
                                : i % 8 == 7                  ? ",\r\n"
                                                              : ",");
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (Replace(argv[3], text, size) != 0) return 1;
    puts(argv[3]);
    return 0;
}
