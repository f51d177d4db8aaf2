/*
 * Supplies picture bytes to tests: the icon read from the path the build defines, and a metafile
 * assembled in memory.
 */
#include "tests/app/PictureFiles.h"

#include "tests/fixtures/MetafileBuilder.h"
#include "tests/fixtures/TestSupport.h"

std::vector<std::uint8_t> AppIconFile() { return ReadBytes(OLED_APP_ICON); }

std::vector<std::uint8_t> MetafileWithBox(int width, int height, QRect box, TColor fill) {
    const auto word = [](int v) { return static_cast<std::int32_t>(v); };
    // The brush is created and selected before the rectangle that uses it. A fill of 0x123456 is
    // split into the words 0x3456 and 0x12. Edges are position plus size, since QRect's right() is
    // one less.
    return TWmfBuilder()
        .Box(0, 0, static_cast<std::int16_t>(width), static_cast<std::int16_t>(height), 96)
        .Objects(1)
        .Record(0x020B, {0, 0})                                         // window origin
        .Record(0x020C, {word(height), word(width)})                    // window extent
        .Record(0x02FC, {0, word(fill & 0xFFFF), word(fill >> 16), 0})  // solid brush
        .Record(0x012D, {0})                                            // select it
        .Record(0x041B,  // rectangle: bottom, right, top, left
                {word(box.y() + box.height()), word(box.x() + box.width()), word(box.y()),
                 word(box.x())})
        .Bytes();
}
