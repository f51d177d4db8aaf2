#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/files/Files.h"

// Bytes read by position: a file read as the reader needs it, or bytes already in memory. A reader
// checks every range against Size() before it asks for it, so a read that comes up short can only
// mean the file was cut short after it was opened; that read ends in the read error.
class TByteSource {
public:
    virtual ~TByteSource() = default;
    // The size the input had when it was opened.
    virtual std::uint64_t Size() const = 0;
    // The `count` bytes at `offset`, valid as long as the source. Throws EReadError when they
    // can't all be read.
    virtual std::span<const std::uint8_t> View(std::uint64_t offset, std::size_t count) = 0;
    // The same bytes into the caller's buffer (as many as it holds), which the source keeps
    // nothing of: a reader that goes through a file a part at a time holds one part.
    virtual void ReadInto(std::uint64_t offset, std::span<std::uint8_t> into);
};

// Bytes in memory: every view is a part of them, nothing is copied.
class TMemorySource final : public TByteSource {
public:
    explicit TMemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    std::span<const std::uint8_t> View(std::uint64_t offset, std::size_t count) override;

private:
    std::span<const std::uint8_t> bytes_;
};

// A regular file, opened (and share-locked against writers) for as long as the object lives and
// read with positioned reads, so that no state is shared between loads. Throws EFOpenError for
// what can't be opened or has no fixed content (folders, FIFOs, devices).
class TFileSource final : public TByteSource {
public:
    explicit TFileSource(const std::string& path);

    std::uint64_t Size() const override { return file_.Size(); }
    std::span<const std::uint8_t> View(std::uint64_t offset, std::size_t count) override;
    void ReadInto(std::uint64_t offset, std::span<std::uint8_t> into) override;

private:
    TReadFile file_;
    // Each view has its own buffer, left uninitialised: the read fills it.
    std::vector<std::unique_ptr<std::uint8_t[]>> views_;
};
