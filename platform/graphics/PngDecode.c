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

static void OnPngError(png_structp png, png_const_charp message) {
    TPngSource* source = (TPngSource*)png_get_error_ptr(png);
    SetReason(source->out, message);
    if (strstr(message, "ut of memory") || strstr(message, "nsufficient memory"))
        source->out->outOfMemory = 1;
    png_longjmp(png, 1);
}

static void OnPngWarning(png_structp png, png_const_charp message) {
    (void)png;
    (void)message;
}

static void ReadFromMemory(png_structp png, png_bytep into, size_t count) {
    TPngSource* source = (TPngSource*)png_get_io_ptr(png);
    if (count > source->size - source->at) png_error(png, "file cut short");
    memcpy(into, source->data + source->at, count);
    source->at += count;
}

/* libpng allocates a chunk's stated length before it reads the data (past its limit it only
   warns), so every chunk up to IEND must lie inside the file before libpng sees it. */
static int ChunksInsideFile(const unsigned char* data, size_t size) {
    size_t at = 8;
    while (size - at >= 8) {
        const uint64_t length = (uint64_t)data[at] << 24 | (uint64_t)data[at + 1] << 16 |
                                (uint64_t)data[at + 2] << 8 | data[at + 3];
        if (length + 12 > size - at) return 0;
        if (memcmp(data + at + 4, "IEND", 4) == 0) return 1;
        at += (size_t)length + 12;
    }
    return 1;
}

/* The header's promise against the limits and against what the file can hold. */
static const char* SizeFault(png_structp png, png_infop info, size_t fileSize) {
    const uint64_t width = png_get_image_width(png, info);
    const uint64_t height = png_get_image_height(png, info);
    const uint64_t bits = (uint64_t)png_get_bit_depth(png, info) * png_get_channels(png, info);
    if (width == 0 || height == 0) return "empty image";
    if (width > OLED_MAX_SIDE || height > OLED_MAX_SIDE || width * height > OLED_MAX_PIXELS)
        return "image too large";
    if (height * (1 + (width * bits + 7) / 8) > OLED_DEFLATE_RATIO * (uint64_t)fileSize + 4096)
        return "more pixels than the file can hold";
    return NULL;
}

/* The rows of the window, pass by pass for an interlaced image (libpng then hands each pass's
   pixels as a row of its own); the others are decoded only to be checked. */
static void StreamRows(png_structp png, TDecodeTarget* out, const int window[4], unsigned char* row,
                       int width, int height, int interlaced) {
    const int passes = interlaced ? 7 : 1;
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
            png_read_row(png, row, NULL);
            if (y < window[1] || y >= window[3]) continue;
            {
                /* The pass's columns inside the window. */
                int first = 0, end = columns;
                if (window[0] > firstX) first = (window[0] - firstX + stepX - 1) / stepX;
                if (window[2] <= firstX)
                    end = 0;
                else if ((window[2] - firstX + stepX - 1) / stepX < end)
                    end = (window[2] - firstX + stepX - 1) / stepX;
                if (first < end && !out->pixels(out->owner, y, firstX + first * stepX, stepX,
                                                end - first, row + (size_t)first * 4))
                    png_error(png, "stopped");
            }
        }
    }
}

int DecodePng(const unsigned char* data, size_t size, TDecodeTarget* out) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    TPngSource source = {data, size, 0, out};
    png_structp png = NULL;
    png_infop info = NULL;
    unsigned char* volatile row = NULL;

    out->reason[0] = '\0';
    out->outOfMemory = 0;
    if (size < sizeof kSignature || memcmp(data, kSignature, sizeof kSignature) != 0) {
        SetReason(out, "not a PNG file");
        return 0;
    }
    if (!ChunksInsideFile(data, size)) {
        SetReason(out, "file cut short");
        return 0;
    }
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, OnPngError, OnPngWarning);
    if (png) info = png_create_info_struct(png);
    if (!png || !info) {
        png_destroy_read_struct(&png, NULL, NULL);
        SetReason(out, "out of memory");
        out->outOfMemory = 1;
        return 0;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, NULL);
        free(row);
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
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    {
        const int width = (int)png_get_image_width(png, info);
        const int height = (int)png_get_image_height(png, info);
        const int interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
        int window[4] = {0, 0, 0, 0};
        if (png_get_rowbytes(png, info) != (size_t)width * 4)
            png_error(png, "unexpected row layout");
        if (!out->begin(out->owner, width, height, window)) png_error(png, "stopped");
        row = (unsigned char*)malloc((size_t)width * 4);
        if (!row) {
            out->outOfMemory = 1;
            png_error(png, "out of memory");
        }
        StreamRows(png, out, window, row, width, height, interlaced);
        png_read_end(png, NULL);
    }
    png_destroy_read_struct(&png, &info, NULL);
    free(row);
    return 1;
}
