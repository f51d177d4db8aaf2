#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

// A bounded little-endian reader over a file's bytes. Every read is checked against the end; a
// read past it calls the failure handler, which throws the exception the reader owes its user
// (a short header and truncated data are reported differently, so the handler can be changed as
// decoding goes on).
class TByteCursor {
public:
    using TFailure = void (*)();  // must throw

    TByteCursor(std::span<const std::uint8_t> bytes, TFailure onShortRead)
        : bytes_(bytes), fail_(onShortRead) {}

    void SetFailure(TFailure onShortRead) { fail_ = onShortRead; }

    std::size_t Size() const { return bytes_.size(); }
    std::size_t Offset() const { return offset_; }
    std::size_t Remaining() const { return bytes_.size() - offset_; }
    bool CanRead(std::uint64_t count) const { return count <= Remaining(); }

    void Seek(std::uint64_t offset) {
        if (offset > bytes_.size()) FailShortRead();
        offset_ = static_cast<std::size_t>(offset);
    }
    void Skip(std::uint64_t count) {
        EnsureAvailable(count);
        offset_ += static_cast<std::size_t>(count);
    }

    std::uint8_t U8() {
        EnsureAvailable(1);
        return bytes_[offset_++];
    }
    std::uint16_t U16() {
        EnsureAvailable(2);
        const std::uint16_t v =
            static_cast<std::uint16_t>(bytes_[offset_] | (bytes_[offset_ + 1] << 8));
        offset_ += 2;
        return v;
    }
    std::uint32_t U32() {
        EnsureAvailable(4);
        const std::uint32_t v =
            std::uint32_t{bytes_[offset_]} | (std::uint32_t{bytes_[offset_ + 1]} << 8) |
            (std::uint32_t{bytes_[offset_ + 2]} << 16) | (std::uint32_t{bytes_[offset_ + 3]} << 24);
        offset_ += 4;
        return v;
    }
    std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }

    // The next `count` bytes, consumed.
    std::span<const std::uint8_t> Bytes(std::uint64_t count) {
        EnsureAvailable(count);
        const auto view = bytes_.subspan(offset_, static_cast<std::size_t>(count));
        offset_ += static_cast<std::size_t>(count);
        return view;
    }

private:
    void EnsureAvailable(std::uint64_t count) {
        if (!CanRead(count)) FailShortRead();
    }
    [[noreturn]] void FailShortRead() {
        fail_();
        std::abort();  // a handler that returns is a programming error
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t offset_ = 0;
    TFailure fail_;
};
