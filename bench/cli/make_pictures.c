/* Writes the benchmark's pictures into a folder: COUNT distinct 128 x 32 bitmaps p0000.bmp ...,
 * small.bmp (128 x 32) and big.bmp (8000 x 6000) with the same top-left corner, all 24-bit. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void Put16(FILE* file, unsigned value) {
    fputc(value & 0xFF, file);
    fputc((value >> 8) & 0xFF, file);
}

static void Put32(FILE* file, uint32_t value) {
    Put16(file, value & 0xFFFF);
    Put16(file, value >> 16);
}

/* Black where the pattern of `seed` says so, white elsewhere. */
static int Ink(int x, int y, int seed) {
    const int mark =
        y == 31 && x < 16 && ((seed >> x) & 1); /* the serial number, so no two are alike */
    return ((x * 7 + y * 13 + seed) % 11 == 0) != mark;
}

static int WriteBitmap(const char* path, int width, int height, int seed) {
    FILE* file = fopen(path, "wb");
    if (!file) return -1;
    const uint32_t rowSize = ((uint32_t)width * 3 + 3) / 4 * 4;
    const uint32_t pixelBytes = rowSize * (uint32_t)height;
    fputs("BM", file);
    Put32(file, 54 + pixelBytes), Put32(file, 0), Put32(file, 54);
    Put32(file, 40), Put32(file, (uint32_t)width), Put32(file, (uint32_t)height), Put16(file, 1),
        Put16(file, 24);
    Put32(file, 0), Put32(file, pixelBytes), Put32(file, 2835), Put32(file, 2835), Put32(file, 0),
        Put32(file, 0);
    unsigned char* row = calloc(rowSize, 1);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) memset(row + 3 * x, Ink(x, y, seed) ? 0x00 : 0xFF, 3);
        fwrite(row, 1, rowSize, file);
    }
    free(row);
    return fclose(file);
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: make_pictures FOLDER COUNT\n");
        return 2;
    }
    char path[4096];
    const int count = atoi(argv[2]);
    for (int i = 0; i < count; ++i) {
        snprintf(path, sizeof path, "%s/p%04d.bmp", argv[1], i);
        if (WriteBitmap(path, 128, 32, i) != 0) return 1;
    }
    snprintf(path, sizeof path, "%s/small.bmp", argv[1]);
    if (WriteBitmap(path, 128, 32, 0) != 0) return 1;
    snprintf(path, sizeof path, "%s/big.bmp", argv[1]);
    return WriteBitmap(path, 8000, 6000, 0) != 0;
}
