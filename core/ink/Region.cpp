/*
 * Cuts a panel-sized window out of a picture, starting from plain background and overwriting each
 * pixel the picture covers.
 */
#include "core/ink/Region.h"

#include "core/ink/Compositing.h"

TPanelPixels PlainPanel(TPanelSize panel, std::uint32_t background) {
    const std::size_t count =
        static_cast<std::size_t>(panel.width) * static_cast<std::size_t>(panel.height);
    return {panel.width, panel.height, std::vector<std::uint32_t>(count, background),
            std::vector<std::uint8_t>(count, 0)};
}

TPanelPixels RegionOf(const TArgbImage& picture, TPanelSize panel, int left, int top,
                      std::uint32_t background) {
    TPanelPixels region = PlainPanel(panel, background);
    for (int y = 0; y < panel.height; ++y)
        for (int x = 0; x < panel.width; ++x) {
            // Widened to 64 bits, because left + x could overflow an int for offsets near its
            // limits.
            const std::int64_t sx = std::int64_t{left} + x, sy = std::int64_t{top} + y;
            const std::size_t at = PixelIndex(x, y, panel.width);
            // The colour is already the background here, so only the flag needs setting.
            if (sx < 0 || sy < 0 || sx >= picture.width || sy >= picture.height) {
                region.outside[at] = 1;
                continue;
            }
            region.rgb[at] = Composited(
                picture
                    .pixels[PixelIndex(static_cast<int>(sx), static_cast<int>(sy), picture.width)],
                background);
        }
    return region;
}
