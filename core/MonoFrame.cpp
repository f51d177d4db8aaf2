/*
 * Turns a colour source into a grid of ink bits, gives that grid turned by half a turn, and packs
 * it into band bytes; each step returns a new value and leaves the frame it reads unchanged.
 */
#include "core/MonoFrame.h"

TMonoFrame TMonoFrame::FromColours(const TColourSource& colourAt) {
    TMonoFrame frame;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) frame.cells_[Index(x, y)] = InkOf(colourAt(x, y));
    }
    return frame;
}

TMonoFrame TMonoFrame::Turned() const {
    TMonoFrame turned;
    for (int x = 0; x < kWidth; ++x) {
        for (int y = 0; y < kHeight; ++y) {
            turned.cells_[Index(kWidth - 1 - x, kHeight - 1 - y)] = cells_[Index(x, y)];
        }
    }
    return turned;
}

std::uint8_t TMonoFrame::BandByte(int band, int x) const {
    unsigned value = 0;
    // Rows are taken from the bottom up, so the top row, added last, lands in bit 0: ink in only
    // rows 0 and 2 of band 0 gives 5.
    for (int y = 8 * band + 7; y >= 8 * band; --y)
        value = value * 2 + static_cast<unsigned>(cells_[Index(x, y)]);
    return static_cast<std::uint8_t>(value);
}

TBandBytes TMonoFrame::BandBytes() const {
    TBandBytes bytes{};
    for (int band = 0; band < kBands; ++band) {
        for (int x = 0; x < kWidth; ++x)
            bytes[static_cast<std::size_t>(kWidth * band + x)] = BandByte(band, x);
    }
    return bytes;
}
