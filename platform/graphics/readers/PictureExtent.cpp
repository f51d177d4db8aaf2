#include "platform/graphics/readers/PictureExtent.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/graphics/ByteSource.h"

namespace {

// The file read forward a window at a time: only the window is held.
class TForwardBytes {
public:
    explicit TForwardBytes(TByteSource& source) : source_(source), size_(source.Size()) {}

    std::uint64_t Size() const { return size_; }

    // The byte at offset, or -1 past the end.
    int At(std::uint64_t offset) {
        if (offset >= size_) return -1;
        if (offset < start_ || offset - start_ >= window_.size()) {
            start_ = offset;
            window_.resize(
                static_cast<std::size_t>(std::min<std::uint64_t>(kWindow, size_ - offset)));
            source_.ReadInto(offset, window_);
        }
        return window_[static_cast<std::size_t>(offset - start_)];
    }

    // The offset of the first 0xFF byte from offset on, or Size().
    std::uint64_t NextFF(std::uint64_t offset) {
        while (At(offset) >= 0) {
            const std::size_t from = static_cast<std::size_t>(offset - start_);
            const void* found = std::memchr(window_.data() + from, 0xFF, window_.size() - from);
            if (found)
                return start_ + static_cast<std::uint64_t>(static_cast<const std::uint8_t*>(found) -
                                                           window_.data());
            offset = start_ + window_.size();
        }
        return size_;
    }

    // The big-endian word of `count` bytes at offset, or -1 when the file ends inside it.
    std::int64_t BigEndian(std::uint64_t offset, int count) {
        std::int64_t value = 0;
        for (int i = 0; i < count; ++i) {
            const int byte = At(offset + static_cast<std::uint64_t>(i));
            if (byte < 0) return -1;
            value = value << 8 | byte;
        }
        return value;
    }

private:
    // Small, so that walking long chunks reads little more than their heads.
    static constexpr std::uint64_t kWindow = 4 << 10;
    TByteSource& source_;
    std::uint64_t size_;
    std::uint64_t start_ = 0;
    std::vector<std::uint8_t> window_;
};

// A GIF's data sub-blocks from offset: where the one after their terminator starts, or 0 when the
// file ends first.
std::uint64_t AfterSubBlocks(TForwardBytes& bytes, std::uint64_t at) {
    for (;;) {
        const int count = bytes.At(at);
        if (count < 0) return 0;
        at += 1 + static_cast<std::uint64_t>(count);
        if (count == 0) return at;
    }
}

// A colour table's size by the flags byte that declares it.
std::uint64_t ColourTableBytes(int flags) {
    return (flags & 0x80) ? std::uint64_t{3} << ((flags & 7) + 1) : 0;
}

}  // namespace

std::uint64_t PngExtent(TByteSource& source) {
    TForwardBytes bytes(source);
    const std::uint64_t size = bytes.Size();
    std::uint64_t at = 8;
    while (size - std::min(size, at) >= 12) {
        const std::uint64_t length = static_cast<std::uint64_t>(bytes.BigEndian(at, 4));
        const std::int64_t type = bytes.BigEndian(at + 4, 4);
        const std::uint64_t next = at + 12 + length;
        if (next > size) break;
        if (type == 0x49454E44) return next;  // IEND
        at = next;
    }
    return size;
}

std::uint64_t GifExtent(TByteSource& source) {
    TForwardBytes bytes(source);
    const std::uint64_t size = bytes.Size();
    if (size < 13) return size;
    std::uint64_t at = 13 + ColourTableBytes(bytes.At(10));
    for (;;) {
        const int block = bytes.At(at);
        if (block == 0x3B) return at + 1;
        if (block == 0x21) {
            at = AfterSubBlocks(bytes, at + 2);
        } else if (block == 0x2C) {
            const int flags = bytes.At(at + 9);
            if (flags < 0) return size;
            // The descriptor, its colour table and the LZW code size, then the data.
            at = AfterSubBlocks(bytes, at + 10 + ColourTableBytes(flags) + 1);
        } else {
            return size;
        }
        if (at == 0 || at > size) return size;
    }
}

std::uint64_t JpegExtent(TByteSource& source) {
    TForwardBytes bytes(source);
    const std::uint64_t size = bytes.Size();
    if (bytes.At(0) != 0xFF || bytes.At(1) != 0xD8) return size;
    std::uint64_t at = 2;
    for (;;) {
        if (bytes.At(at) != 0xFF) return size;
        int marker = bytes.At(at + 1);
        // Fill bytes before a marker.
        while (marker == 0xFF) marker = bytes.At(++at + 1);
        if (marker < 0) return size;
        if (marker == 0xD9) return at + 2;
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        const std::int64_t length = bytes.BigEndian(at + 2, 2);
        if (length < 2) return size;
        at += 2 + static_cast<std::uint64_t>(length);
        if (marker != 0xDA) continue;
        // Entropy-coded data: it ends at the first marker that is neither a stuffed zero nor a
        // restart.
        for (;;) {
            at = bytes.NextFF(at);
            if (at >= size) return size;
            const int next = bytes.At(at + 1);
            if (next == 0 || (next >= 0xD0 && next <= 0xD7)) {
                at += 2;
                continue;
            }
            if (next == 0xFF) {
                ++at;
                continue;
            }
            break;
        }
    }
}

std::optional<std::uint64_t> PictureExtent(TPictureKind kind, TByteSource& source) {
    switch (kind) {
        case TPictureKind::Png:
            return PngExtent(source);
        case TPictureKind::Gif:
            return GifExtent(source);
        case TPictureKind::Jpeg:
            return JpegExtent(source);
        default:
            return std::nullopt;
    }
}
