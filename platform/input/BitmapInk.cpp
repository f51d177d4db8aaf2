/*
 * Turns the panel's region of a bitmap file into an ink grid by classes instead of colours. The
 * decoder gives each pixel a class under the white rule, reading no more than the region needs;
 * each panel row is then filled with edge ink where the picture does not reach and with the
 * classes' ink bit elsewhere. Grey pixels are counted in the same pass.
 */
#include "platform/input/BitmapInk.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "core/Exception.h"
#include "platform/graphics/ByteSource.h"
#include "platform/graphics/DibReader.h"

namespace {

constexpr std::uint8_t kInk = 1;   // not pure white
constexpr std::uint8_t kGrey = 2;  // nor pure black

// White is 0, black 1 and any other colour 3, so bit 0 alone is the ink and bit 1 alone the grey.
constexpr TColourClasses kWhiteRule{0, kInk, kInk | kGrey};

constexpr std::uint64_t kByteOnes = 0x0101010101010101u;

// One row's classes as ink points, eight at a time; returns how many are grey. Each byte lane
// counts grey for at most 31 words, so a lane's sum and the lanes' total fit a byte.
long InkRow(const std::uint8_t* classes, std::size_t count, bool invert, std::uint8_t* out) {
    const std::uint64_t flip = invert ? kByteOnes : 0;
    long grey = 0;
    std::size_t x = 0;
    while (x + 8 <= count) {
        std::uint64_t lanes = 0;
        // 31 words give at most 31 * 8 = 248; a 32nd could make 256, which wraps to 0 in the top
        // byte.
        for (int words = 0; words < 31 && x + 8 <= count; ++words, x += 8) {
            std::uint64_t eight;
            std::memcpy(&eight, classes + x, sizeof eight);
            const std::uint64_t ink = (eight & kByteOnes) ^ flip;
            std::memcpy(out + x, &ink, sizeof ink);
            // The shift also brings a neighbouring byte's low bit into bit 7, which the mask
            // drops.
            lanes += (eight >> 1) & kByteOnes;
        }
        // The multiplication gathers the sum of all eight lanes in the top byte.
        grey += static_cast<long>((lanes * kByteOnes) >> 56);
    }
    for (; x < count; ++x) {
        out[x] = static_cast<std::uint8_t>((classes[x] & kInk) ^ (invert ? 1 : 0));
        grey += classes[x] >> 1;
    }
    return grey;
}

// Memory running out leaves here as an invalid graphic whose reason InkGridsOf compares word for
// word, to raise EOutOfMemory instead.
TDibPixels ClassesOf(const std::string& path, const TLoadOptions& keep) {
    TFileSource file(path);
    try {
        return DecodeBitmapClasses(file, keep, kWhiteRule);
    } catch (const std::bad_alloc&) {
        ThrowInvalidGraphic(TMessage::BadBitmap, "out of memory");
    }
}

}  // namespace

TLoadOptions RegionToKeep(TPanelSize panel, const TInkOptions& options) {
    TLoadOptions keep;
    // Offset 10 and a panel 296 wide keep 307 columns; offset -400 would give -103, so 1 is kept.
    keep.keepWidth = static_cast<int>(
        std::max<std::int64_t>(1, std::int64_t{options.offsetX} + panel.width + 1));
    keep.keepHeight = static_cast<int>(
        std::max<std::int64_t>(1, std::int64_t{options.offsetY} + panel.height + 1));
    return keep;
}

TBitmapInk WhiteRuleInkOf(const std::string& path, TPanelSize panel, const TInkOptions& options) {
    const TDibPixels picture = ClassesOf(path, RegionToKeep(panel, options));
    TBitmapInk ink{TInkGrid(panel.width, panel.height), picture.width, picture.height};
    // Beyond the edges is ink; inversion swaps it with the rest.
    const bool edge = !options.invert;
    // The panel columns [first, end) lie inside the picture.
    const std::int64_t left = options.offsetX, top = options.offsetY;
    // A panel of 100 at offset -20 over a picture 50 wide gives first 20 and end 70: those columns
    // show picture columns 0 to 49.
    const int first = static_cast<int>(std::clamp<std::int64_t>(-left, 0, panel.width));
    // Clamping from first keeps end from falling below it, so a picture wholly to one side leaves
    // an empty span and the two edge fills still cover the row exactly.
    const int end =
        static_cast<int>(std::clamp<std::int64_t>(picture.width - left, first, panel.width));
    ink.pastTheEdges = first > 0 || end < panel.width;
    const std::size_t before = static_cast<std::size_t>(first),
                      after = static_cast<std::size_t>(panel.width - end);
    for (int y = 0; y < panel.height; ++y) {
        std::uint8_t* out = ink.grid.Row(y);
        const std::int64_t sy = top + y;
        if (sy < 0 || sy >= picture.height) {
            ink.pastTheEdges = true;
            std::memset(out, edge, static_cast<std::size_t>(panel.width));
            continue;
        }
        const std::uint8_t* row =
            picture.classes.data() +
            static_cast<std::size_t>(sy) * static_cast<std::size_t>(picture.width);
        std::memset(out, edge, before);
        // With an empty span, left + first may lie outside the row, so no pointer is formed from
        // it.
        if (end > first)
            ink.grey += InkRow(row + (left + first), static_cast<std::size_t>(end - first),
                               options.invert, out + first);
        std::memset(out + end, edge, after);
    }
    return ink;
}
