/* PNG through libpng's full API, so that pixels come out as stored: no gamma or profile is
   applied (as for bitmaps), 16-bit samples keep their high byte, palettes and low depths expand,
   tRNS becomes alpha, interlaced images are assembled. */
#include <png.h>
#include <setjmp.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/graphics/CDecoders.h"
#include "platform/graphics/PictureLimits.h"

/* Deflate expands at most about 1032 times: a stream can't hold more raw bytes than that. */
#define OLED_DEFLATE_RATIO 1032u

typedef struct {
    const unsigned char* data;
    size_t size;
    size_t at;
    TDecodeTarget* out;
} TPngSource;

static void SetReason(TDecodeTarget* out, const char* reason) {
    snprintf(out->reason, sizeof out->reason, "%s", reason);
}

/* Our own reasons go through png_error as they are. */
static int OwnReason(const char* message) {
    static const char* const kOwn[] = {N_("file cut short"), N_("stopped"),
                                       N_("unexpected row layout"), N_("out of memory")};
    size_t i;
    for (i = 0; i < sizeof kOwn / sizeof kOwn[0]; ++i)
        if (strcmp(message, kOwn[i]) == 0) return 1;
    return 0;
}

static int Mentions(const char* message, const char* const* words) {
    for (; *words; ++words)
        if (strstr(message, *words)) return 1;
    return 0;
}

/* One of our own reasons for libpng's text: its texts are English only and change between
   versions, so the user gets a short phrase the catalogue can translate. The first family that
   the text mentions wins. */
static const char* ReasonOf(const char* message) {
    static const char* const kMemory[] = {"ut of memory", "nsufficient memory", NULL};
    static const char* const kChecksum[] = {"CRC", NULL};
    static const char* const kCutShort[] = {
        "Not enough image data", "Read Error", "EOF", "runcated", "end of file", NULL};
    static const char* const kCompressed[] = {"IDAT",         "ompress",  "zlib",  "window size",
                                              "header check", "distance", "block", "code",
                                              "filter",       "inflate",  "Extra", NULL};
    static const char* const kLarge[] = {"too large", "too long", "out of range",
                                         "limit",     "overflow", NULL};
    static const char* const kPalette[] = {"PLTE", "palette", NULL};
    static const char* const kHeader[] = {"IHDR",   "bit depth", "color type", "width",
                                          "height", "interlace", "signature",  NULL};
    static const char* const kChunks[] = {"chunk", "Missing", "missing", NULL};
    if (OwnReason(message)) return message;
    if (Mentions(message, kMemory)) return N_("out of memory");
    if (Mentions(message, kChecksum)) return N_("bad checksum");
    if (Mentions(message, kCutShort)) return N_("file cut short");
    if (Mentions(message, kPalette)) return N_("bad palette");
    if (Mentions(message, kCompressed)) return N_("bad compressed data");
    if (Mentions(message, kLarge)) return N_("too large");
    if (Mentions(message, kHeader)) return N_("bad header");
    if (Mentions(message, kChunks)) return N_("missing or unknown chunk");
    return N_("damaged data");
}

static void OnPngError(png_structp png, png_const_charp message) {
    TPngSource* source = (TPngSource*)png_get_error_ptr(png);
    const char* reason = ReasonOf(message);
    SetReason(source->out, reason);
    if (strcmp(reason, "out of memory") == 0) source->out->outOfMemory = 1;
    png_longjmp(png, 1);
}

static void OnPngWarning(png_structp png, png_const_charp message) {
    (void)png;
    (void)message;
}

static void ReadFromMemory(png_structp png, png_bytep into, size_t count) {
    TPngSource* source = (TPngSource*)png_get_io_ptr(png);
    if (count > source->size - source->at) png_error(png, N_("file cut short"));
    memcpy(into, source->data + source->at, count);
    source->at += count;
}

/* libpng allocates a chunk's stated length before it reads the data (past its limit it only
   warns), so every chunk up to IEND must lie inside the file before libpng sees it. *ended says
   whether the walk reached IEND: a decode that stops below the part read relies on it to refuse
   a file cut short. */
static int ChunksInsideFile(const unsigned char* data, size_t size, volatile int* ended) {
    size_t at = 8;
    *ended = 0;
    while (size - at >= 8) {
        const uint64_t length = (uint64_t)data[at] << 24 | (uint64_t)data[at + 1] << 16 |
                                (uint64_t)data[at + 2] << 8 | data[at + 3];
        if (length + 12 > size - at) return 0;
        if (memcmp(data + at + 4, "IEND", 4) == 0) {
            *ended = 1;
            return 1;
        }
        at += (size_t)length + 12;
    }
    return 1;
}

/* The header's promise against the limits and against what the file can hold. */
static const char* SizeFault(png_structp png, png_infop info, size_t fileSize) {
    const uint64_t width = png_get_image_width(png, info);
    const uint64_t height = png_get_image_height(png, info);
    const uint64_t bits = (uint64_t)png_get_bit_depth(png, info) * png_get_channels(png, info);
    if (width == 0 || height == 0) return N_("empty image");
    if (width > OLED_MAX_SIDE || height > OLED_MAX_SIDE || width * height > OLED_MAX_PIXELS)
        return N_("image too large");
    if (height * (1 + (width * bits + 7) / 8) > OLED_DEFLATE_RATIO * (uint64_t)fileSize + 4096)
        return N_("more pixels than the file can hold");
    return NULL;
}

/* The last pass that holds a row: only there can the decode stop before the pass ends. */
static int LastPass(int width, int height, int interlaced) {
    int pass = interlaced ? 6 : 0;
    while (pass > 0 && (PNG_PASS_COLS(width, pass) == 0 || PNG_PASS_ROWS(height, pass) == 0))
        --pass;
    return pass;
}

/* Pixels of an 8-bit RGB or RGBA row as BGRA, as libpng's swap and filler would give them. */
static void ToBgra(const unsigned char* from, int channels, int count, unsigned char* to) {
    int x;
    if (channels == 3) {
        for (x = 0; x < count; ++x, from += 3, to += 4) {
            to[0] = from[2], to[1] = from[1], to[2] = from[0], to[3] = 0xFF;
        }
    } else {
        for (x = 0; x < count; ++x, from += 4, to += 4) {
            to[0] = from[2], to[1] = from[1], to[2] = from[0], to[3] = from[3];
        }
    }
}

/* The rows of the window, pass by pass for an interlaced image (libpng then hands each pass's
   pixels as a row of its own). Rows above the window are decoded to reach it; those below it
   are not decoded at all: returns 1 when the decode stopped before the image's end. `raw`, when
   given, takes the rows as stored (8-bit RGB or RGBA, `channels` a pixel), and only the window's
   pixels of them are turned into BGRA. */
static int StreamRows(png_structp png, TDecodeTarget* out, const int window[4], unsigned char* row,
                      unsigned char* raw, int channels, int width, int height, int interlaced) {
    const int passes = LastPass(width, height, interlaced) + 1;
    int pass, i;
    for (pass = 0; pass < passes; ++pass) {
        const int firstX = interlaced ? (int)PNG_PASS_START_COL(pass) : 0;
        const int stepX = interlaced ? 1 << PNG_PASS_COL_SHIFT(pass) : 1;
        const int firstY = interlaced ? (int)PNG_PASS_START_ROW(pass) : 0;
        const int stepY = interlaced ? 1 << PNG_PASS_ROW_SHIFT(pass) : 1;
        const int columns = interlaced ? (int)PNG_PASS_COLS(width, pass) : width;
        const int rows = interlaced ? (int)PNG_PASS_ROWS(height, pass) : height;
        if (columns == 0 || rows == 0) continue;
        for (i = 0; i < rows; ++i) {
            const int y = firstY + i * stepY;
            if (pass == passes - 1 && y >= window[3]) return 1;
            png_read_row(png, raw ? raw : row, NULL);
            if (y < window[1] || y >= window[3]) continue;
            {
                /* The pass's columns inside the window. */
                int first = 0, end = columns;
                if (window[0] > firstX) first = (window[0] - firstX + stepX - 1) / stepX;
                if (window[2] <= firstX)
                    end = 0;
                else if ((window[2] - firstX + stepX - 1) / stepX < end)
                    end = (window[2] - firstX + stepX - 1) / stepX;
                if (first >= end) continue;
                if (raw)
                    ToBgra(raw + (size_t)first * (size_t)channels, channels, end - first,
                           row + (size_t)first * 4);
                if (!out->pixels(out->owner, y, firstX + first * stepX, stepX, end - first,
                                 row + (size_t)first * 4))
                    png_error(png, N_("stopped"));
            }
        }
    }
    return 0;
}

int DecodePng(const unsigned char* data, size_t size, TDecodeTarget* out) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    TPngSource source = {data, size, 0, out};
    png_structp png = NULL;
    png_infop info = NULL;
    unsigned char* volatile row = NULL;
    unsigned char* volatile raw = NULL;
    volatile int ended = 0;
    int plain = 0, channels = 4;

    out->reason[0] = '\0';
    out->outOfMemory = 0;
    if (size < sizeof kSignature || memcmp(data, kSignature, sizeof kSignature) != 0) {
        SetReason(out, N_("not a PNG file"));
        return 0;
    }
    if (!ChunksInsideFile(data, size, &ended)) {
        SetReason(out, N_("file cut short"));
        return 0;
    }
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, OnPngError, OnPngWarning);
    if (png) info = png_create_info_struct(png);
    if (!png || !info) {
        png_destroy_read_struct(&png, NULL, NULL);
        SetReason(out, N_("out of memory"));
        out->outOfMemory = 1;
        return 0;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, NULL);
        free(row);
        free(raw);
        return 0;
    }
    png_set_read_fn(png, &source, ReadFromMemory);
    png_set_user_limits(png, OLED_MAX_SIDE, OLED_MAX_SIDE);
    png_set_chunk_malloc_max(png, 8u << 20);
    png_read_info(png, info);
    {
        const char* fault = SizeFault(png, info, size);
        if (fault) png_error(png, fault);
    }
    {
        /* 8-bit RGB (without a transparent colour) and RGBA, photographs' and drawings' kinds,
           are turned into BGRA here, for the window's pixels only and a few times faster than
           libpng's general transformations, which every other kind goes through. */
        const int type = png_get_color_type(png, info);
        plain = png_get_bit_depth(png, info) == 8 &&
                ((type == PNG_COLOR_TYPE_RGB && !png_get_valid(png, info, PNG_INFO_tRNS)) ||
                 type == PNG_COLOR_TYPE_RGB_ALPHA);
        channels = plain ? png_get_channels(png, info) : 4;
        if (!plain) {
            png_set_expand(png);
            png_set_strip_16(png);
            png_set_gray_to_rgb(png);
            png_set_bgr(png);
            png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
        }
    }
    png_read_update_info(png, info);
    {
        const int width = (int)png_get_image_width(png, info);
        const int height = (int)png_get_image_height(png, info);
        const int interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
        int window[4] = {0, 0, 0, 0};
        if (png_get_rowbytes(png, info) != (size_t)width * (size_t)channels)
            png_error(png, N_("unexpected row layout"));
        if (!out->begin(out->owner, width, height, window)) png_error(png, N_("stopped"));
        row = (unsigned char*)malloc((size_t)width * 4);
        if (plain) raw = (unsigned char*)malloc((size_t)width * (size_t)channels);
        if (!row || (plain && !raw)) {
            out->outOfMemory = 1;
            png_error(png, N_("out of memory"));
        }
        if (!StreamRows(png, out, window, row, raw, channels, width, height, interlaced))
            png_read_end(png, NULL);
        else if (!ended)
            png_error(png, N_("file cut short"));
    }
    png_destroy_read_struct(&png, &info, NULL);
    free(row);
    free(raw);
    return 1;
}
