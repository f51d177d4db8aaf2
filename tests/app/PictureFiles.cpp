#include "tests/app/PictureFiles.h"

#include "tests/fixtures/TestSupport.h"

namespace {

void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void Record(std::vector<std::uint8_t>& out, std::uint16_t function,
            const std::vector<std::uint16_t>& parameters) {
    Put(out, 3 + static_cast<std::uint32_t>(parameters.size()), 4);
    Put(out, function, 2);
    for (std::uint16_t word : parameters) Put(out, word, 2);
}

}  // namespace

std::vector<std::uint8_t> AppIconFile() { return ReadBytes(OLED_APP_ICON); }

std::vector<std::uint8_t> MetafileWithBox(int width, int height, QRect box, TColor fill) {
    std::vector<std::uint8_t> records;
    Record(records, 0x020B, {0, 0});  // window origin
    Record(records, 0x020C,
           {static_cast<std::uint16_t>(height), static_cast<std::uint16_t>(width)});
    Record(
        records, 0x02FC,  // solid brush
        {0, static_cast<std::uint16_t>(fill & 0xFFFF), static_cast<std::uint16_t>(fill >> 16), 0});
    Record(records, 0x012D, {0});  // select it
    Record(records, 0x041B,        // rectangle: bottom, right, top, left
           {static_cast<std::uint16_t>(box.y() + box.height()),
            static_cast<std::uint16_t>(box.x() + box.width()), static_cast<std::uint16_t>(box.y()),
            static_cast<std::uint16_t>(box.x())});
    Record(records, 0x0000, {});  // end

    std::vector<std::uint8_t> out;
    const std::vector<std::uint16_t> placeable = {0xCDD7,
                                                  0x9AC6,
                                                  0,
                                                  0,
                                                  0,
                                                  static_cast<std::uint16_t>(width),
                                                  static_cast<std::uint16_t>(height),
                                                  96,
                                                  0,
                                                  0};
    std::uint16_t checksum = 0;
    for (std::uint16_t word : placeable) {
        Put(out, word, 2);
        checksum ^= word;
    }
    Put(out, checksum, 2);
    const auto words = static_cast<std::uint32_t>((18 + records.size()) / 2);
    Put(out, 1, 2);  // in memory
    Put(out, 9, 2);  // header words
    Put(out, 0x300, 2);
    Put(out, words, 4);
    Put(out, 1, 2);  // one object
    Put(out, 7, 4);  // the longest record, in words
    Put(out, 0, 2);
    out.insert(out.end(), records.begin(), records.end());
    return out;
}
