#pragma once

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <span>

// A read-only mapping of an open file's first `size` bytes. Throws EReadError when the system
// refuses it.
class TFileMapping {
public:
    TFileMapping(int fd, std::size_t size);
    ~TFileMapping();
    TFileMapping(const TFileMapping&) = delete;
    TFileMapping& operator=(const TFileMapping&) = delete;

    std::span<const std::uint8_t> Bytes() const { return {data_, size_}; }

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

// While it lives, reading a mapping is safe against another process cutting the file short: a
// page beyond the file's new end reads as zeros instead of ending the process with a bus error,
// and Truncated() tells that the bytes read are not the file's. One guard at a time (loads run
// on one thread); a bus error elsewhere still goes to the handler there was before.
class TTruncationGuard {
public:
    explicit TTruncationGuard(std::span<const std::uint8_t> mapping);
    ~TTruncationGuard();
    TTruncationGuard(const TTruncationGuard&) = delete;
    TTruncationGuard& operator=(const TTruncationGuard&) = delete;

    bool Truncated() const;
};
