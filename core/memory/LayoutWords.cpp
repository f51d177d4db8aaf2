/*
 * Describes a packing in one line of English. Mono frames are told by pages or rows and by the bit
 * their first pixel takes, other formats by rows with the byte or bit order that matters at their
 * depth. The turn and mirroring follow for both.
 */
#include "core/memory/LayoutWords.h"

namespace {

// A grey or colour pixel's rows.
std::string PixelRowsInWords(const TPacking& packing) {
    // The depth decides which order is worth telling: byte order from 16 bits up, none at 8, bit
    // order below. A 2-bit pixel with Lsb reads "4 a byte, the first in the low bits".
    const int bits = BitsPerPixel(packing.pixel);
    const std::string name(PixelFormatName(packing.pixel));
    if (bits >= 16)
        return "rows: row after row, " + name + " pixels, " +
               (packing.byteOrder == TByteOrder::Little ? "low" : "high") + " byte first";
    if (bits == 8) return "rows: row after row, " + name + " pixels, one a byte";
    return "rows: row after row, " + name + " pixels, " + std::to_string(8 / bits) +
           " a byte, the first in the " + (packing.bitOrder == TBitOrder::Lsb ? "low" : "high") +
           " bits";
}

}  // namespace

std::string LayoutInWords(const TPacking& packing) {
    const bool lsb = packing.bitOrder == TBitOrder::Lsb;
    // Returns before the words on memory width, which are given for mono frames only.
    if (packing.pixel != TPixelFormat::Mono) {
        std::string words = PixelRowsInWords(packing);
        words += "; turned " + std::to_string(packing.turn) + (packing.mirror ? ", mirrored" : "");
        return words;
    }
    std::string words =
        packing.layout == TLayout::Pages
            ? std::string(
                  "pages: bands of 8 rows, one byte per column, the band's top row in bit ") +
                  (lsb ? "0" : "7")
            : std::string("rows: row after row, 8 pixels a byte, the leftmost in bit ") +
                  (lsb ? "0" : "7");
    words += "; turned " + std::to_string(packing.turn) + (packing.mirror ? ", mirrored" : "");
    // A memory 132 columns wide for a panel of 128 at offset 2 adds "; 132 columns, the panel from
    // column 2".
    if (packing.MemoryWidth() != packing.width)
        words += "; " + std::to_string(packing.MemoryWidth()) + " columns, the panel from column " +
                 std::to_string(packing.columnOffset);
    return words;
}
