/* The PNG and JPEG decoders behind a plain C boundary: libpng and libjpeg report errors by
   longjmp, which must never cross a C++ frame, so the jumps start and end inside these functions
   and the callers see only a result code and a reason. */
#ifndef OLED_CLI_READERS_CDECODERS_H
#define OLED_CLI_READERS_CDECODERS_H

#include <stddef.h>

/* Marks a reason for the command line's catalogue, which translates it where it is shown. */
#ifndef N_
#define N_(text) text
#endif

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
       progressive JPEG's coefficients) holds at most OLED_HELD_BYTES_PER_BUDGET_PIXEL bytes a
       pixel of it; past that it fails with aboveBudget set, heldBytes what it would hold. */
    unsigned long long budget;
    int aboveBudget;
    unsigned long long heldBytes;
} TDecodeTarget;

/* What a decoder may hold a budget pixel: 80 MB at the default budget, so that a 12-megapixel
   progressive JPEG of full colour resolution (72 MB of coefficients) is read. */
#define OLED_HELD_BYTES_PER_BUDGET_PIXEL 2u

/* 1 on success, 0 on a bad or truncated file or a stop. */
int DecodePng(const unsigned char* data, size_t size, TDecodeTarget* target);
int DecodeJpeg(const unsigned char* data, size_t size, TDecodeTarget* target);

#ifdef __cplusplus
}
#endif

#endif
