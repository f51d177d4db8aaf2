/*
 * Turns a bitmap file into the ink grid of a panel by the white rule, under which any pixel but
 * pure white is ink. The picture is decoded straight to one class byte per pixel, and the region
 * at the requested offset is then copied into the grid row by row. On the way it counts grey
 * pixels and notes whether the region runs past the picture.
 */
#include "cli/BitmapInk.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "core/Exception.h"
#include "platform/graphics/ByteSource.h"
#include "platform/graphics/DibReader.h"

namespace {

constexpr std::uint8_t kInk = 1;   // not pure white
constexpr std::uint8_t kGrey = 2;  // nor pure black

// Handed to the decoder, which stores the result per pixel. The top byte is masked off first;
// white gives 0, black 1 and 0x00FFFFFE gives 3, so grey always carries the ink bit too.
std::uint8_t ClassOf(TColor colour) {
    const TColor rgb = colour & 0x00FFFFFF;
    if (rgb == 0x00FFFFFF) return 0;
    return rgb == 0 ? kInk : kInk | kGrey;
}

// The top-left part of the picture the region needs, as the window's load keeps it.
TLoadOptions KeptFor(TPanelSize panel, const TInkOptions& options) {
    TLoadOptions keep;
    // An offset of -200 on a 128-wide panel sums to -71, and the floor of 1 keeps the limit
    // positive.
    keep.keepWidth = static_cast<int>(
        std::max<std::int64_t>(1, std::int64_t{options.offsetX} + panel.width + 1));
    keep.keepHeight = static_cast<int>(
        std::max<std::int64_t>(1, std::int64_t{options.offsetY} + panel.height + 1));
    return keep;
}

TDibPixels ClassesOf(const std::string& path, const TLoadOptions& keep) {
    TFileSource file(path);
    try {
        return DecodeBitmapClasses(file, keep, ClassOf);
    } catch (const std::bad_alloc&) {
        ThrowInvalidGraphic(kBadBitmapMessage, "out of memory");
    }
}

}  // namespace

TBitmapInk WhiteRuleInkOf(const std::string& path, TPanelSize panel, const TInkOptions& options) {
    const TDibPixels picture = ClassesOf(path, KeptFor(panel, options));
    TBitmapInk ink{TInkGrid(panel.width, panel.height), picture.width, picture.height};
    // Beyond the edges is ink; inversion swaps it with the rest.
    const bool edge = !options.invert;
    const std::uint8_t flip = options.invert ? 1 : 0;
    // The panel columns [first, end) lie inside the picture.
    const std::int64_t left = options.offsetX, top = options.offsetY;
    // With offset -10, a 50-wide picture and a 128-wide panel, first is 10 and end is 60. Using
    // first as the lower bound of end leaves an empty span when the picture lies wholly to one
    // side.
    const int first = static_cast<int>(std::clamp<std::int64_t>(-left, 0, panel.width));
    const int end =
        static_cast<int>(std::clamp<std::int64_t>(picture.width - left, first, panel.width));
    ink.pastTheEdges = first > 0 || end < panel.width;
    for (int y = 0; y < panel.height; ++y) {
        const std::int64_t sy = top + y;
        if (sy < 0 || sy >= picture.height) {
            ink.pastTheEdges = true;
            for (int x = 0; x < panel.width; ++x) ink.grid.Set(x, y, edge);
            continue;
        }
        const std::uint8_t* row =
            picture.classes.data() +
            static_cast<std::size_t>(sy) * static_cast<std::size_t>(picture.width);
        for (int x = 0; x < first; ++x) ink.grid.Set(x, y, edge);
        long grey = 0;
        for (int x = first; x < end; ++x) {
            const std::uint8_t c = row[left + x];
            ink.grid.Set(x, y, ((c & kInk) ^ flip) != 0);
            // Only class 3 shifts to 1, so this counts grey before inversion and only inside the
            // panel.
            grey += c >> 1;
        }
        ink.grey += grey;
        for (int x = end; x < panel.width; ++x) ink.grid.Set(x, y, edge);
    }
    return ink;
}
