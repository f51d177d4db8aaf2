/* JPEG through libjpeg-turbo: grey, colour and CMYK (Adobe's inverted form too), baseline or
   progressive. A file that ends before its image is complete is bad, not padded with grey. */
#include <setjmp.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
/* After stdio.h, which they need. */
#include <jerror.h>
#include <jpeglib.h>

#include "platform/graphics/CDecoders.h"
#include "platform/graphics/PictureLimits.h"

/* Even an image of one flat colour costs a few bits a block: no file holds more pixels a byte
   than this (plus a little for tiny files). */
#define OLED_JPEG_PIXELS_PER_BYTE 4096u

typedef struct {
    struct jpeg_error_mgr base;
    jmp_buf jump;
    TDecodeTarget* out;
} TJpegErrors;

static void OnJpegError(j_common_ptr info) {
    TJpegErrors* errors = (TJpegErrors*)info->err;
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    snprintf(errors->out->reason, sizeof errors->out->reason, "%s", text);
    longjmp(errors->jump, 1);
}

static void Fail(TJpegErrors* errors, const char* reason) {
    snprintf(errors->out->reason, sizeof errors->out->reason, "%s", reason);
    longjmp(errors->jump, 1);
}

/* Warnings about the image data itself (cut short, damaged codes) end the decode: the decoder
   would go on with grey or garbage. Those about the file's framing pass, as other viewers let
   them. */
static void OnJpegMessage(j_common_ptr info, int level) {
    if (level >= 0) return;
    switch (info->err->msg_code) {
        case JWRN_JPEG_EOF:
        case JWRN_HIT_MARKER:
        case JWRN_HUFF_BAD_CODE:
        case JWRN_MUST_RESYNC:
        case JWRN_NOT_SEQUENTIAL:
        case JWRN_BOGUS_PROGRESSION:
            OnJpegError(info);
            break;
        default:
            break;
    }
}

/* One opaque pixel (B, G, R, A in memory) from CMYK, the way common decoders show it. */
static void CmykToBgra(const JSAMPLE* cmyk, unsigned char* bgra, int inverted) {
    int c, k = inverted ? cmyk[3] : 255 - cmyk[3];
    for (c = 0; c < 3; ++c) {
        const int ink = inverted ? 255 - cmyk[c] : cmyk[c];
        const int scaled = ink * k + 128;
        bgra[2 - c] = (unsigned char)(k - (((scaled >> 8) + scaled) >> 8));
    }
    bgra[3] = 255;
}

int DecodeJpeg(const unsigned char* data, size_t size, TDecodeTarget* out) {
    struct jpeg_decompress_struct info;
    TJpegErrors errors;
    JSAMPLE* volatile row = NULL;

    out->reason[0] = '\0';
    if (size < 3 || data[0] != 0xFF || data[1] != 0xD8 || data[2] != 0xFF) {
        snprintf(out->reason, sizeof out->reason, "not a JPEG file");
        return 0;
    }
    memset(&info, 0, sizeof info);
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnJpegError;
    errors.base.emit_message = OnJpegMessage;
    errors.out = out;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        free(row);
        return 0;
    }
    jpeg_create_decompress(&info);
    /* A progressive image keeps all its coefficients until the end; past this it is refused. */
    info.mem->max_memory_to_use = 1L << 30;
    jpeg_mem_src(&info, data, (unsigned long)size);
    jpeg_read_header(&info, TRUE);
    {
        const uint64_t width = info.image_width, height = info.image_height;
        if (width == 0 || height == 0) Fail(&errors, "empty image");
        if (width > OLED_MAX_SIDE || height > OLED_MAX_SIDE || width * height > OLED_MAX_PIXELS ||
            width * height > OLED_JPEG_PIXELS_PER_BYTE * (uint64_t)size + (1u << 20))
            Fail(&errors, "image too large");
    }
    {
        const int cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
        const int inverted = cmyk && info.saw_Adobe_marker;
        unsigned char* pixels;
        size_t width, height, y, x;
        info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
        jpeg_start_decompress(&info);
        width = info.output_width;
        height = info.output_height;
        pixels = out->store(out->owner, (int)width, (int)height);
        row = (JSAMPLE*)malloc(width * 4);
        if (!pixels || !row) Fail(&errors, "out of memory");
        for (y = 0; y < height; ++y) {
            unsigned char* target = pixels + y * width * 4;
            JSAMPROW into = cmyk ? row : target;
            if (jpeg_read_scanlines(&info, &into, 1) != 1) Fail(&errors, "file cut short");
            if (cmyk)
                for (x = 0; x < width; ++x) CmykToBgra(row + 4 * x, target + 4 * x, inverted);
        }
        jpeg_finish_decompress(&info);
    }
    jpeg_destroy_decompress(&info);
    free(row);
    return 1;
}
