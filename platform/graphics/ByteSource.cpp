/*
 * Serves byte ranges from memory or a file, refusing those past the end: the base ReadInto copies
 * from View, while the file source's View fills a new buffer through its own ReadInto.
 */
#include "platform/graphics/ByteSource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "core/Exception.h"

std::span<const std::uint8_t> TMemorySource::View(std::uint64_t offset, std::size_t count) {
    // The offset is tested first so that the subtraction can't wrap: with 10 bytes, offset 8 and
    // count 4, 4 > 2 throws.
    if (offset > bytes_.size() || count > bytes_.size() - offset)
        ThrowReadError(N_("read past the end of the bytes"));
    return bytes_.subspan(static_cast<std::size_t>(offset), count);
}

TFileSource::TFileSource(const std::string& path) : file_(path) {}

void TByteSource::ReadInto(std::uint64_t offset, std::span<std::uint8_t> into) {
    const std::span<const std::uint8_t> bytes = View(offset, into.size());
    std::copy(bytes.begin(), bytes.end(), into.begin());
}

std::span<const std::uint8_t> TFileSource::View(std::uint64_t offset, std::size_t count) {
    if (offset > Size() || count > Size() - offset)
        ThrowReadError(N_("read past the end of the file"));
    // Growing the vector moves only the pointers, so spans handed out earlier stay valid.
    views_.emplace_back(new std::uint8_t[count]);
    ReadInto(offset, {views_.back().get(), count});
    return {views_.back().get(), count};
}

void TFileSource::ReadInto(std::uint64_t offset, std::span<std::uint8_t> into) {
    const std::size_t count = into.size();
    if (offset > Size() || count > Size() - offset)
        ThrowReadError(N_("read past the end of the file"));
    file_.ReadAt(offset, into.data(), count);
}
