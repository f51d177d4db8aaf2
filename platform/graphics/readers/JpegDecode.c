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

/* One of our own reasons for libjpeg's message: its texts are English only and quote raw
   numbers, so the user gets a short phrase the catalogue can translate. */
static const char* ReasonOf(int code) {
    switch (code) {
        case JERR_INPUT_EMPTY:
        case JERR_INPUT_EOF:
        case JERR_FILE_READ:
        case JERR_MISSING_DATA:
        case JERR_TOO_LITTLE_DATA:
        case JWRN_JPEG_EOF:
            return N_("file cut short");
        case JERR_OUT_OF_MEMORY:
        case JERR_BAD_ALLOC_CHUNK:
            return N_("out of memory");
        case JERR_NO_SOI:
            return N_("not a JPEG file");
        case JERR_NO_IMAGE:
            return N_("no image");
        case JERR_EMPTY_IMAGE:
            return N_("empty image");
        case JERR_IMAGE_TOO_BIG:
        case JERR_WIDTH_OVERFLOW:
            return N_("image too large");
        case JERR_BAD_COMPONENT_ID:
        case JERR_BAD_LENGTH:
        case JERR_BAD_SAMPLING:
        case JERR_BAD_MCU_SIZE:
        case JERR_COMPONENT_COUNT:
        case JERR_SOF_DUPLICATE:
        case JERR_SOF_NO_SOS:
        case JERR_SOS_NO_SOF:
        case JERR_SOI_DUPLICATE:
        case JERR_EOI_EXPECTED:
            return N_("bad header");
        case JERR_SOF_UNSUPPORTED:
        case JERR_BAD_PRECISION:
        case JERR_ARITH_NOTIMPL:
        case JERR_CONVERSION_NOTIMPL:
        case JERR_CCIR601_NOTIMPL:
        case JERR_BAD_J_COLORSPACE:
        case JERR_NOTIMPL:
        case JERR_NOT_COMPILED:
            return N_("a kind of JPEG that can't be read");
        case JERR_NO_HUFF_TABLE:
        case JERR_NO_QUANT_TABLE:
        case JERR_DHT_INDEX:
        case JERR_DQT_INDEX:
        case JERR_DAC_INDEX:
        case JERR_DAC_VALUE:
        case JERR_BAD_HUFF_TABLE:
        case JERR_HUFF_CLEN_OVERFLOW:
        case JERR_HUFF_MISSING_CODE:
            return N_("bad tables");
        case JERR_BAD_PROGRESSION:
        case JERR_BAD_SCAN_SCRIPT:
        case JWRN_NOT_SEQUENTIAL:
        case JWRN_BOGUS_PROGRESSION:
            return N_("bad progression");
        case JERR_UNKNOWN_MARKER:
            return N_("unknown marker");
        case JWRN_HIT_MARKER:
        case JWRN_HUFF_BAD_CODE:
        case JWRN_MUST_RESYNC:
        case JERR_BAD_DCT_COEF:
            return N_("bad compressed data");
        default:
            return N_("damaged data");
    }
}

static void OnJpegError(j_common_ptr info) {
    TJpegErrors* errors = (TJpegErrors*)info->err;
    snprintf(errors->out->reason, sizeof errors->out->reason, "%s", ReasonOf(info->err->msg_code));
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

/* A progressive image is refused past this many scans, before it costs more than a second: real
   encoders write about ten; a file can repeat them by the thousand. */
#define OLED_JPEG_MAX_SCANS 256

/* libjpeg-turbo's C code rather than its SIMD code, everywhere: the browser build has only the C
   code, and on a damaged stream libjpeg does not notice the two give different pixels. The same
   bytes from every build are worth the SIMD's speed (a fitted 12-megapixel photo takes 50 ms
   instead of 30). The library reads the variable once, at its first decode; one set by the user
   stands. */
static void UseTheCCode(void) {
#ifdef _WIN32
    if (!getenv("JSIMD_FORCENONE")) _putenv("JSIMD_FORCENONE=1");
#else
    setenv("JSIMD_FORCENONE", "1", 0);
#endif
}

static void OnProgress(j_common_ptr info) {
    const j_decompress_ptr decompress = (j_decompress_ptr)info;
    if (decompress->progressive_mode && decompress->input_scan_number > OLED_JPEG_MAX_SCANS)
        Fail((TJpegErrors*)info->err, N_("too many scans"));
}

/* Skips rows, still decoding them when the file's data holds them, so that a file cut short
   inside them is refused; the last row is read, never skipped (a skip to the end reads nothing). */
static void SkipRows(j_decompress_ptr info, JDIMENSION count, JSAMPROW scratch) {
    if (count == 0) return;
    if (info->output_scanline + count >= info->output_height) {
        const JDIMENSION before = info->output_height - 1 - info->output_scanline;
        if (before > 0 && jpeg_skip_scanlines(info, before) != before)
            Fail((TJpegErrors*)info->err, N_("file cut short"));
        if (jpeg_read_scanlines(info, &scratch, 1) != 1)
            Fail((TJpegErrors*)info->err, N_("file cut short"));
        return;
    }
    if (jpeg_skip_scanlines(info, count) != count)
        Fail((TJpegErrors*)info->err, N_("file cut short"));
}

/* Whether the file's end marker follows what the decoder has read: a decode that stops below
   the part read relies on it to refuse a file cut short. Entropy-coded data never holds FF D9,
   and the search runs back from the file's end, past what writers append after the marker. */
static int EndMarkerFollows(j_decompress_ptr info, const unsigned char* data) {
    const unsigned char* from = info->src->next_input_byte;
    const unsigned char* at = from + info->src->bytes_in_buffer;
    if (info->unread_marker == 0xD9) return 1;
    if (from - data >= 2) from -= 2; /* a marker the decoder has just taken */
    while (at - from >= 2) {
        --at;
        if (at[0] == 0xD9 && at[-1] == 0xFF) return 1;
    }
    return 0;
}

/* An image of several scans keeps every coefficient (two bytes each) until its last scan: that
   is held within the budget, as OLED_HELD_BYTES_PER_BUDGET_PIXEL bytes a budget pixel. */
static void HeldWithinBudget(j_decompress_ptr info, TJpegErrors* errors) {
    TDecodeTarget* out = errors->out;
    uint64_t held = 0;
    int c;
    if (!jpeg_has_multiple_scans(info) || out->budget >= OLED_MAX_PIXELS) return;
    for (c = 0; c < info->num_components; ++c)
        held += (uint64_t)info->comp_info[c].width_in_blocks * info->comp_info[c].height_in_blocks *
                DCTSIZE2 * sizeof(JCOEF);
    if (held <= out->budget * OLED_HELD_BYTES_PER_BUDGET_PIXEL) return;
    out->aboveBudget = 1;
    out->heldBytes = held;
    Fail(errors, N_("above the budget"));
}

int DecodeJpeg(const unsigned char* data, size_t size, TDecodeTarget* out) {
    struct jpeg_decompress_struct info;
    struct jpeg_progress_mgr progress;
    TJpegErrors errors;
    JSAMPLE* volatile row = NULL;
    unsigned char* volatile converted = NULL;

    out->reason[0] = '\0';
    out->outOfMemory = 0;
    if (size < 3 || data[0] != 0xFF || data[1] != 0xD8 || data[2] != 0xFF) {
        snprintf(out->reason, sizeof out->reason, "%s", N_("not a JPEG file"));
        return 0;
    }
    memset(&info, 0, sizeof info);
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnJpegError;
    errors.base.emit_message = OnJpegMessage;
    errors.out = out;
    if (setjmp(errors.jump)) {
        if (info.err->msg_code == JERR_OUT_OF_MEMORY) out->outOfMemory = 1;
        jpeg_destroy_decompress(&info);
        free(row);
        free(converted);
        return 0;
    }
    UseTheCCode();
    jpeg_create_decompress(&info);
    memset(&progress, 0, sizeof progress);
    progress.progress_monitor = OnProgress;
    info.progress = &progress;
    /* A progressive image keeps all its coefficients until the end; past this it is refused. */
    info.mem->max_memory_to_use = 1L << 30;
    jpeg_mem_src(&info, data, (unsigned long)size);
    jpeg_read_header(&info, TRUE);
    {
        const uint64_t width = info.image_width, height = info.image_height;
        if (width == 0 || height == 0) Fail(&errors, N_("empty image"));
        if (width > OLED_MAX_SIDE || height > OLED_MAX_SIDE || width * height > OLED_MAX_PIXELS ||
            width * height > OLED_JPEG_PIXELS_PER_BYTE * (uint64_t)size + (1u << 20))
            Fail(&errors, N_("image too large"));
    }
    {
        const int cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
        const int inverted = cmyk && info.saw_Adobe_marker;
        int window[4] = {0, 0, 0, 0};
        JDIMENSION left, columns, y, x;
        info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
        if (!out->begin(out->owner, (int)info.image_width, (int)info.image_height, window))
            Fail(&errors, N_("stopped"));
        HeldWithinBudget(&info, &errors);
        jpeg_start_decompress(&info);
        /* Only the window's columns are decoded: the crop widens them to whole blocks, and one
           block column more on each side keeps the upsampling at the window's edges as a whole
           decode does it (it reads the neighbouring samples). */
        {
            const int margin = info.max_h_samp_factor * DCTSIZE;
            const int from = window[0] - margin > 0 ? window[0] - margin : 0;
            int to = window[2] + margin;
            if (to > (int)info.output_width) to = (int)info.output_width;
            if (to <= from) to = from + 1;
            left = (JDIMENSION)from;
            columns = (JDIMENSION)(to - from);
        }
        if (columns < info.output_width) {
            jpeg_crop_scanline(&info, &left, &columns);
        } else {
            left = 0;
            columns = info.output_width;
        }
        row = (JSAMPLE*)malloc((size_t)info.output_width * 4);
        converted = (unsigned char*)malloc((size_t)info.output_width * 4);
        if (!row || !converted) {
            out->outOfMemory = 1;
            Fail(&errors, N_("out of memory"));
        }
        SkipRows(&info, (JDIMENSION)window[1], row);
        for (y = (JDIMENSION)window[1]; y < (JDIMENSION)window[3]; ++y) {
            JSAMPROW into = row;
            if (jpeg_read_scanlines(&info, &into, 1) != 1) Fail(&errors, N_("file cut short"));
            if (cmyk)
                for (x = 0; x < columns; ++x) CmykToBgra(row + 4 * x, converted + 4 * x, inverted);
            if (!out->pixels(out->owner, (int)y, (int)left, 1, (int)columns,
                             cmyk ? converted : row))
                Fail(&errors, N_("stopped"));
        }
        /* Rows below the window are neither decoded nor checked, only the end marker's place. */
        if (info.output_scanline < info.output_height) {
            if (!EndMarkerFollows(&info, data)) Fail(&errors, N_("file cut short"));
        } else {
            jpeg_finish_decompress(&info);
        }
    }
    jpeg_destroy_decompress(&info);
    free(row);
    free(converted);
    return 1;
}
