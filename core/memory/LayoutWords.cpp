#include "core/memory/LayoutWords.h"

std::string LayoutInWords(const TPacking& packing) {
    const bool lsb = packing.bitOrder == TBitOrder::Lsb;
    std::string words =
        packing.layout == TLayout::Pages
            ? std::string(
                  "pages: bands of 8 rows, one byte per column, the band's top row in bit ") +
                  (lsb ? "0" : "7")
            : std::string("rows: row after row, 8 pixels a byte, the leftmost in bit ") +
                  (lsb ? "0" : "7");
    words += "; turned " + std::to_string(packing.turn) + (packing.mirror ? ", mirrored" : "");
    return words;
}
