/* The PNG and JPEG decoders behind a plain C boundary: libpng and libjpeg report errors by
   longjmp, which must never cross a C++ frame, so the jumps start and end inside these functions
   and the callers see only a result code and a reason. */
#ifndef OLED_CLI_READERS_CDECODERS_H
#define OLED_CLI_READERS_CDECODERS_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Where a decoder streams its pixels, row by row: no decoder holds a whole picture. Pixels are
   32 bits, 0xAARRGGBB (straight alpha) in the machine's byte order, so B, G, R, A in memory on
   the little-endian machines we build for. */
typedef struct {
    /* The image's size, once the header has been checked: 0 stops the decode (the caller's side
       knows why); else the part the caller reads, as left, top, right, bottom. */
    int (*begin)(void* owner, int width, int height, int window[4]);
    /* Row y's pixels at the columns firstX, firstX + stepX, ... (count of them); 0 stops. */
    int (*pixels)(void* owner, int y, int firstX, int stepX, int count, const unsigned char* bgra);
    void* owner;
    int outOfMemory;  /* on failure, 1 when memory ran out */
    char reason[200]; /* on failure, what was wrong */
    /* The caller's pixel budget. A decoder that must hold more than the picture's rows (a
       progressive JPEG's coefficients) holds at most kHeldBytesPerBudgetPixel bytes a pixel of
       it; past that it fails with aboveBudget set and allowedPixels the budget that picture
       would have to fit (its pixels scaled by what it holds a pixel). */
    unsigned long long budget;
    int aboveBudget;
    unsigned long long allowedPixels;
} TDecodeTarget;

/* What a decoder may hold a budget pixel, in tenths of a byte: 48 MB at the default budget. */
#define OLED_HELD_TENTHS_PER_BUDGET_PIXEL 12u

/* 1 on success, 0 on a bad or truncated file or a stop. */
int DecodePng(const unsigned char* data, size_t size, TDecodeTarget* target);
int DecodeJpeg(const unsigned char* data, size_t size, TDecodeTarget* target);

#ifdef __cplusplus
}
#endif

#endif
