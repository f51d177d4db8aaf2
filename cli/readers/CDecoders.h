/* The PNG and JPEG decoders behind a plain C boundary: libpng and libjpeg report errors by
   longjmp, which must never cross a C++ frame, so the jumps start and end inside these functions
   and the callers see only a result code and a reason. */
#ifndef OLED_CLI_READERS_CDECODERS_H
#define OLED_CLI_READERS_CDECODERS_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A decoded picture: 8-bit straight-alpha RGBA, rows top to bottom, from malloc (the caller
   frees it). On failure pixels is NULL and reason says what was wrong. */
typedef struct {
    int width;
    int height;
    unsigned char* pixels;
    char reason[200];
} TDecodedRgba;

/* 1 on success, 0 on a bad or truncated file. */
int DecodePngRgba(const unsigned char* data, size_t size, TDecodedRgba* out);
int DecodeJpegRgba(const unsigned char* data, size_t size, TDecodedRgba* out);

#ifdef __cplusplus
}
#endif

#endif
