/* The PNG and JPEG decoders behind a plain C boundary: libpng and libjpeg report errors by
   longjmp, which must never cross a C++ frame, so the jumps start and end inside these functions
   and the callers see only a result code and a reason. */
#ifndef OLED_CLI_READERS_CDECODERS_H
#define OLED_CLI_READERS_CDECODERS_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Where a decoder puts its pixels: the caller's store for width x height pixels of 32 bits, rows
   top to bottom, each 0xAARRGGBB (straight alpha) in the machine's byte order, so B, G, R, A in
   memory on the little-endian machines we build for; NULL when there is no room. */
typedef unsigned char* (*TPixelStore)(void* owner, int width, int height);

typedef struct {
    TPixelStore store;
    void* owner;
    char reason[200]; /* on failure, what was wrong */
} TDecodeTarget;

/* 1 on success, 0 on a bad or truncated file. The store is asked once, after the header has
   been checked; what it gave may be partly written on failure. */
int DecodePng(const unsigned char* data, size_t size, TDecodeTarget* target);
int DecodeJpeg(const unsigned char* data, size_t size, TDecodeTarget* target);

#ifdef __cplusplus
}
#endif

#endif
