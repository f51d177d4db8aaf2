// RLE4 and RLE8: rows from the bottom up, codes of two bytes.
//
// Writers that pad each row to an even or a four-byte width, or that end an odd RLE4 row with a
// two-pixel run, emit runs that pass the end of the row. Such a run is clipped at the row's end:
// the pixels past it are dropped, and the stream is read on in step. A run that starts above the
// last row, a delta that leaves the bitmap or the row, and a stream cut short are bad.
#include <algorithm>

#include "platform/graphics/DibFormat.h"

namespace dib {

namespace {

void StreamCutShort() { Bad(N_("RLE stream cut short")); }

class TRleDecoder {
public:
    TRleDecoder(std::span<const std::uint8_t> stream, const THeader& h, const TPalette& palette,
                const TKeptArea& area)
        : in_(stream, StreamCutShort),
          h_(h),
          palette_(palette),
          area_(area),
          nibbles_(h.bitCount == 4) {}

    std::size_t Run() {
        for (;;) {
            if (in_.Remaining() < 2) {
                // A stream cut short is bad; a missing final code after a complete picture is not.
                Check(Complete(), N_("RLE stream cut short"));
                return in_.Offset();
            }
            const std::uint8_t count = in_.U8();
            const std::uint8_t value = in_.U8();
            if (count > 0) {
                EncodedRun(count, value);
            } else if (value == 0) {  // end of line
                x_ = 0;
                ++y_;
            } else if (value == 1) {  // end of bitmap
                return in_.Offset();
            } else if (value == 2) {
                Delta();
            } else {
                AbsoluteRun(value);
            }
        }
    }

private:
    bool Complete() const { return y_ >= h_.height || (y_ == h_.height - 1 && x_ == h_.width); }

    void Delta() {
        x_ += in_.U8();
        y_ += in_.U8();
        Check(y_ <= h_.height, N_("RLE delta past the last row"));
        Check(x_ <= h_.width, N_("RLE delta past the row end"));
    }

    // The kept output row the run paints, or none.
    TColor* KeptRow() const {
        const std::int64_t outY = h_.height - 1 - y_;
        return outY < area_.out.height ? area_.Row(static_cast<int>(outY)) : nullptr;
    }

    // Where a run of `count` starting at x_ ends once clipped to the row.
    std::int64_t ClippedEnd(int count) const {
        Check(y_ < h_.height, N_("RLE run past the last row"));
        return std::min<std::int64_t>(x_ + count, h_.width);
    }

    void EncodedRun(int count, std::uint8_t value) {
        const std::int64_t end = ClippedEnd(count);
        if (TColor* row = KeptRow()) {
            const std::int64_t keptEnd = std::min<std::int64_t>(end, area_.out.width);
            const TColor first = palette_[nibbles_ ? value >> 4 : value];
            const TColor second = palette_[nibbles_ ? value & 0x0F : value];
            for (std::int64_t x = x_; x < keptEnd; ++x) row[x] = ((x - x_) & 1) ? second : first;
        }
        x_ = end;
    }

    void AbsoluteRun(int count) {
        const std::int64_t end = ClippedEnd(count);
        const int bytes = nibbles_ ? (count + 1) / 2 : count;
        const auto src = in_.Bytes(static_cast<std::uint64_t>(bytes + (bytes % 2)));  // word padded
        if (TColor* row = KeptRow()) {
            const std::int64_t keptEnd = std::min<std::int64_t>(end, area_.out.width);
            for (std::int64_t x = x_; x < keptEnd; ++x) {
                const auto i = static_cast<std::size_t>(x - x_);
                row[x] = palette_[nibbles_ ? ((i % 2 == 0) ? src[i / 2] >> 4 : src[i / 2] & 0x0F)
                                           : src[i]];
            }
        }
        x_ = end;
    }

    TByteCursor in_;
    const THeader& h_;
    const TPalette& palette_;
    const TKeptArea& area_;
    bool nibbles_;
    std::int64_t x_ = 0;
    std::int64_t y_ = 0;  // rows from the bottom
};

}  // namespace

std::size_t DecodeRle(std::span<const std::uint8_t> stream, const THeader& h,
                      const TPalette& palette, const TKeptArea& area) {
    return TRleDecoder(stream, h, palette, area).Run();
}

}  // namespace dib
