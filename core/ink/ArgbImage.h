#pragma once

#include <cstdint>
#include <vector>

// A picture as 0xAARRGGBB pixels (straight alpha), rows top to bottom.
struct TArgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};
