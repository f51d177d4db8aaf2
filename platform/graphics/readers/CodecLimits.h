/* Size bounds of decoded pictures, as the bitmap reader has them: a side of at most 32768
   pixels, at most 2^28 pixels in all. Shared by the C decoders and their C++ callers. */
#ifndef OLED_CLI_READERS_CODECLIMITS_H
#define OLED_CLI_READERS_CODECLIMITS_H

#define OLED_MAX_SIDE 32768
#define OLED_MAX_PIXELS (1ULL << 28)

#endif
