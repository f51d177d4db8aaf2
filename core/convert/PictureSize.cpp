/*
 * Fits a copy of the arguments' panel to the picture, leaving them unchanged when the size isn't
 * to come from it.
 */
#include "core/convert/PictureSize.h"

#include <algorithm>

#include "platform/input/Input.h"

TArguments SizedFor(const std::string& picture, const TArguments& arguments) {
    if (!arguments.sizeFromPicture || picture == kStandardStream) return arguments;
    const TPanelSize size = PictureSizeOf(picture, arguments.maxPixels);
    if (size.width < 1 || size.height < 1) return arguments;
    TArguments sized = arguments;
    TPacking& packing = sized.packing;
    const int width = std::min(size.width, 1024);
    const int height = std::min(size.height, 1024);
    packing.width = packing.QuarterTurn() ? height : width;
    packing.height = packing.QuarterTurn() ? width : height;
    // Follows the swap, as the turned height is what bands divide: 100 rows become 104. The cap of
    // 1024 is already a multiple of 8.
    if (packing.layout == TLayout::Pages) packing.height = (packing.height + 7) / 8 * 8;
    return sized;
}
