/* The size bounds of every picture reader, in one place (C, for the C decoders too): a side of at
   most 32768 pixels, at most 2^28 pixels in all (1 GiB decoded), and no picture file above 1 GiB
   is read whole. */
#ifndef OLED_PLATFORM_GRAPHICS_PICTURELIMITS_H
#define OLED_PLATFORM_GRAPHICS_PICTURELIMITS_H

#define OLED_MAX_SIDE 32768
#define OLED_MAX_PIXELS (1ULL << 28)
#define OLED_LARGEST_PICTURE_FILE (1ULL << 30)
/* The pixel budget of the command line unless raised: above what cameras take, below what a
   reader streams in about a second. */
#define OLED_DEFAULT_MAX_PIXELS 40000000ULL
/* The frames an animation may bring into one memory unless raised: far more than a panel's
   animation holds, few enough that their panels stay small beside the picture's budget. */
#define OLED_DEFAULT_MAX_FRAMES 1000

#ifdef __cplusplus
#include <cstdint>
inline constexpr int kPictureSideLimit = OLED_MAX_SIDE;
inline constexpr std::uint64_t kPicturePixelLimit = OLED_MAX_PIXELS;
inline constexpr std::uint64_t kPictureFileLimit = OLED_LARGEST_PICTURE_FILE;
inline constexpr std::uint64_t kDefaultMaxPixels = OLED_DEFAULT_MAX_PIXELS;
inline constexpr int kDefaultMaxFrames = OLED_DEFAULT_MAX_FRAMES;
#endif

#endif
