#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// A GIF image's compressed data (its sub-blocks, after the minimum code size) decoded a row at a
// time. The pixels and the refusals are giflib's, damaged data included (a differential fuzz
// target holds the two together): the same code table, read byte by byte as giflib reads it,
// only each string's length and first pixel are kept beside it, so that a code costs its
// pixels and not a walk of its chain for every entry it adds. Chains that a damaged stream ties
// through codes it has not defined yet are walked as giflib walks them.
class TGifLzw {
public:
    enum class TFault { None, CutShort, Defect, EndTooSoon, TooMany };

    // bytes is the whole file; at is where the image's first sub-block starts.
    TGifLzw(std::span<const std::uint8_t> bytes, std::size_t at, int minimumCodeSize,
            std::uint64_t pixels);

    // The next `count` pixels; when they are the image's last, the sub-blocks left are walked
    // to the terminator too. False, with fault set, where giflib's DGifGetLine fails.
    bool Line(std::uint8_t* into, int count);
    // Walks the sub-blocks after the one being read to the terminator, undecoded.
    bool SkipRest();
    // Where the file's next record starts once the image is read or skipped.
    std::size_t Position() const { return at_; }
    TFault fault = TFault::None;

private:
    static constexpr int kMaxCode = 4095, kNoCode = 4098;

    bool Fail(TFault why) {
        fault = why;
        return false;
    }
    bool NextByte(std::uint32_t& byte);
    bool ReadCode(int& code);
    void Reset();
    void Add(int next, int pixel);     // the table's entry `next`: the last code's string and pixel
    int FirstPixelOf(int code) const;  // giflib's DGifGetPrefixChar
    bool Decode(int code, std::uint8_t*& out, std::uint8_t* end);
    bool DecodeTangled(int code, std::uint8_t*& out, std::uint8_t* end);
    void Emit(const std::uint8_t* pixels, std::size_t count, std::uint8_t*& out, std::uint8_t* end);

    std::span<const std::uint8_t> bytes_;
    std::size_t at_;                       // the next byte of the file not yet taken
    const std::uint8_t* block_ = nullptr;  // what is left of the sub-block being read
    std::size_t blockLeft_ = 0;
    std::uint64_t pixelsLeft_;
    int clearCode_, eofCode_, minimumBits_;
    int runningCode_ = 0, runningBits_ = 0, maxCode1_ = 0, lastCode_ = kNoCode;
    std::uint64_t shift_ = 0;
    int shiftBits_ = 0;
    std::uint16_t prefix_[kMaxCode + 1];
    std::uint8_t suffix_[kMaxCode + 1];
    // For a code whose chain is known to end in a pixel: its string's length (0 for one tied
    // through an undefined code) and first pixel.
    std::uint16_t length_[kMaxCode + 1];
    std::uint8_t first_[kMaxCode + 1];
    // The pixels of a string that ran past the row asked for, for the next row.
    std::uint8_t pending_[kMaxCode + 2];
    std::size_t pendingAt_ = 0, pendingEnd_ = 0;
};
