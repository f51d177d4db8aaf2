#include "platform/graphics/readers/GifLzw.h"

#include <algorithm>
#include <cstring>

TGifLzw::TGifLzw(std::span<const std::uint8_t> bytes, std::size_t at, int minimumCodeSize,
                 std::uint64_t pixels)
    : bytes_(bytes),
      at_(at),
      pixelsLeft_(pixels),
      clearCode_(1 << minimumCodeSize),
      eofCode_(clearCode_ + 1),
      minimumBits_(minimumCodeSize) {
    for (int c = 0; c < clearCode_; ++c) length_[c] = 1, first_[c] = static_cast<std::uint8_t>(c);
    std::memset(suffix_, 0, sizeof suffix_);
    Reset();
}

void TGifLzw::Reset() {
    std::fill(std::begin(prefix_), std::end(prefix_), static_cast<std::uint16_t>(kNoCode));
    std::fill(length_ + clearCode_, std::end(length_), static_cast<std::uint16_t>(0));
    runningCode_ = eofCode_ + 1;
    runningBits_ = minimumBits_ + 1;
    maxCode1_ = 1 << runningBits_;
    lastCode_ = kNoCode;
}

bool TGifLzw::NextByte(std::uint32_t& byte) {
    if (blockLeft_ == 0) {
        // A sub-block is taken whole, as giflib reads it: one cut short fails at its start.
        if (at_ >= bytes_.size()) return Fail(TFault::CutShort);
        const std::size_t size = bytes_[at_++];
        if (size == 0) return Fail(TFault::Defect);  // the terminator before the end code
        if (bytes_.size() - at_ < size) return Fail(TFault::CutShort);
        block_ = bytes_.data() + at_;
        blockLeft_ = size;
        at_ += size;
    }
    byte = *block_++;
    --blockLeft_;
    return true;
}

// Inline: a code is read for every pixel or two of a photograph.
inline bool TGifLzw::ReadCode(int& code) {
    if (shiftBits_ < runningBits_) {
        if (blockLeft_ >= 4 && shiftBits_ <= 32) {
            // Bytes of the sub-block being read are taken ahead of need, which giflib can't
            // tell from taking them one by one: only the start of a sub-block is seen.
            const std::uint32_t word = block_[0] | std::uint32_t{block_[1]} << 8 |
                                       std::uint32_t{block_[2]} << 16 |
                                       std::uint32_t{block_[3]} << 24;
            shift_ |= std::uint64_t{word} << shiftBits_;
            shiftBits_ += 32, block_ += 4, blockLeft_ -= 4;
        } else {
            do {
                std::uint32_t byte = 0;
                if (!NextByte(byte)) return false;
                shift_ |= std::uint64_t{byte} << shiftBits_;
                shiftBits_ += 8;
            } while (shiftBits_ < runningBits_);
        }
    }
    code = static_cast<int>(shift_ & ((1u << runningBits_) - 1));
    shift_ >>= runningBits_;
    shiftBits_ -= runningBits_;
    // Past 4095 the table stays as it is, read at 12 bits, until a clear code.
    if (runningCode_ < kMaxCode + 2 && ++runningCode_ > maxCode1_ && runningBits_ < 12) {
        maxCode1_ <<= 1;
        ++runningBits_;
    }
    return true;
}

int TGifLzw::FirstPixelOf(int code) const {
    if (code < clearCode_) return code;
    if (code <= kMaxCode && length_[code] != 0) return first_[code];
    // giflib's walk, bounded against chains that loop.
    int steps = 0;
    while (code > clearCode_ && steps++ <= kMaxCode) {
        if (code > kMaxCode) return kNoCode;
        code = prefix_[code];
    }
    return code;
}

void TGifLzw::Emit(const std::uint8_t* pixels, std::size_t count, std::uint8_t*& out,
                   std::uint8_t* end) {
    const std::size_t now = std::min(count, static_cast<std::size_t>(end - out));
    std::memcpy(out, pixels, now);
    out += now;
    if (now < count) {
        std::memmove(pending_, pixels + now, count - now);
        pendingAt_ = 0, pendingEnd_ = count - now;
    }
}

inline void TGifLzw::Add(int next, int pixel) {
    if (lastCode_ == kNoCode || next > kMaxCode || prefix_[next] != kNoCode) return;
    prefix_[next] = static_cast<std::uint16_t>(lastCode_);
    suffix_[next] = static_cast<std::uint8_t>(pixel);
    const std::uint16_t length = length_[lastCode_];
    length_[next] = length ? static_cast<std::uint16_t>(length + 1) : 0;
    first_[next] = first_[lastCode_];
}

inline bool TGifLzw::Decode(int code, std::uint8_t*& out, std::uint8_t* end) {
    const int next = runningCode_ - 2;  // the entry this code adds
    if (code < clearCode_) {
        *out++ = static_cast<std::uint8_t>(code);  // a code is read only for room in the row
        Add(next, code);
        lastCode_ = code;
        return true;
    }
    int base = code;  // the code whose string is written out
    int extra = -1;   // a pixel after it, for a code not in the table yet
    int added = -1;   // the new entry's last pixel, where it is not the string's first
    if (prefix_[code] == kNoCode) {
        // The entry being made (its string is the last one's and its first pixel), or, in
        // damaged data, one beyond it: the last string and pixel 2, as giflib has it.
        base = lastCode_;
        if (base == kNoCode) return Fail(TFault::Defect);
        if (length_[base] == 0) return DecodeTangled(code, out, end);
        extra = code == next ? first_[base] : (kNoCode & 0xFF);
        if (code != next) added = extra;
        suffix_[next] = static_cast<std::uint8_t>(extra);
    } else if (length_[code] == 0) {
        return DecodeTangled(code, out, end);
    }
    const std::size_t length = length_[base], total = length + (extra >= 0 ? 1 : 0);
    // giflib unwinds a string on a stack of 4095 pixels and refuses one that fills it.
    if (total > kMaxCode) return Fail(TFault::Defect);
    std::uint8_t* into = static_cast<std::size_t>(end - out) >= total ? out : pending_;
    if (extra >= 0) into[length] = static_cast<std::uint8_t>(extra);
    std::size_t at = length;
    int c = base;
    while (at > 1) {
        into[--at] = suffix_[c];
        c = prefix_[c];
    }
    into[0] = static_cast<std::uint8_t>(c);
    Add(next, added >= 0 ? added : c);
    lastCode_ = code;
    if (into == out) {
        out += total;
    } else {
        Emit(pending_, total, out, end);
    }
    return true;
}

// A code whose chain runs through one that damaged data used before defining it: giflib's own
// unwinding, step by step.
bool TGifLzw::DecodeTangled(int code, std::uint8_t*& out, std::uint8_t* end) {
    const int next = runningCode_ - 2;
    std::uint8_t stack[kMaxCode + 1];
    int depth = 0, prefix = code;
    if (prefix_[code] == kNoCode) {
        prefix = lastCode_;
        suffix_[next] = stack[depth++] =
            static_cast<std::uint8_t>(FirstPixelOf(code == next ? lastCode_ : code));
    }
    while (depth < kMaxCode && prefix > clearCode_ && prefix <= kMaxCode) {
        stack[depth++] = suffix_[prefix];
        prefix = prefix_[prefix];
    }
    if (depth >= kMaxCode || prefix > kMaxCode) return Fail(TFault::Defect);
    stack[depth++] = static_cast<std::uint8_t>(prefix);
    std::reverse(stack, stack + depth);
    Emit(stack, static_cast<std::size_t>(depth), out, end);
    if (lastCode_ != kNoCode && next <= kMaxCode && prefix_[next] == kNoCode) {
        prefix_[next] = static_cast<std::uint16_t>(lastCode_);
        suffix_[next] = static_cast<std::uint8_t>(FirstPixelOf(code == next ? lastCode_ : code));
        length_[next] = 0;
    }
    lastCode_ = code;
    return true;
}

bool TGifLzw::Line(std::uint8_t* into, int count) {
    if (fault != TFault::None) return false;
    const auto wanted = static_cast<std::size_t>(std::max(count, 0));
    if (wanted > pixelsLeft_) return Fail(TFault::TooMany);
    pixelsLeft_ -= wanted;
    std::uint8_t* out = into;
    std::uint8_t* const end = into + wanted;
    if (pendingAt_ < pendingEnd_) {
        const auto now =
            static_cast<std::size_t>(std::min<std::uint64_t>(pendingEnd_ - pendingAt_, wanted));
        std::memcpy(out, pending_ + pendingAt_, now);
        out += now, pendingAt_ += now;
    }
    while (out < end) {
        int code = 0;
        if (!ReadCode(code)) return false;
        if (code == eofCode_) return Fail(TFault::EndTooSoon);
        if (code == clearCode_) {
            Reset();
        } else if (!Decode(code, out, end)) {
            return false;
        }
    }
    // giflib walks the rest of the image as it hands out its last pixels.
    return pixelsLeft_ > 0 || SkipRest();
}

bool TGifLzw::SkipRest() {
    blockLeft_ = 0;
    for (;;) {
        if (at_ >= bytes_.size()) return Fail(TFault::CutShort);
        const std::size_t size = bytes_[at_++];
        if (size == 0) return true;
        if (bytes_.size() - at_ < size) return Fail(TFault::CutShort);
        at_ += size;
    }
}
