/*
 * Serves byte ranges from memory or from an open file, with each range checked against the size
 * before it is touched. The two sources build on each other's opposite: in memory, ReadInto copies
 * out of a view, while for a file, a view is a new buffer filled by ReadInto.
 */
#include "platform/graphics/ByteSource.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "core/Exception.h"

std::span<const std::uint8_t> TMemorySource::View(std::uint64_t offset, std::size_t count) {
    // Subtracting after the offset check avoids offset + count, which could wrap round and pass.
    if (offset > bytes_.size() || count > bytes_.size() - offset)
        ThrowReadError("read past the end of the bytes");
    return bytes_.subspan(static_cast<std::size_t>(offset), count);
}

TFileSource::TFileSource(const std::string& path) {
    // Non-blocking, so that a FIFO without a writer can't stall the open.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    // The system's own reason ("No such file or directory", "Permission denied") goes along.
    if (fd_ < 0) ThrowFOpenError(path, std::strerror(errno));
    struct stat info {};
    // Directories, FIFOs and devices have no fixed content to read: refuse them like a missing
    // file rather than block or read forever.
    const bool regular = ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
    // Only a conflicting lock refuses the file; where locking fails for another reason, it is read
    // unlocked.
    const bool locked = regular && (::flock(fd_, LOCK_SH | LOCK_NB) == 0 || errno != EWOULDBLOCK);
    if (!regular || !locked) {
        ::close(fd_);
        ThrowFOpenError(path, regular ? "a writer holds it locked" : "not a regular file");
    }
    size_ = static_cast<std::uint64_t>(info.st_size);
}

TFileSource::~TFileSource() { ::close(fd_); }

void TByteSource::ReadInto(std::uint64_t offset, std::span<std::uint8_t> into) {
    const std::span<const std::uint8_t> bytes = View(offset, into.size());
    std::copy(bytes.begin(), bytes.end(), into.begin());
}

std::span<const std::uint8_t> TFileSource::View(std::uint64_t offset, std::size_t count) {
    if (offset > size_ || count > size_ - offset) ThrowReadError("read past the end of the file");
    // Buffers are kept until the source goes, so repeated views add up in memory. Growing the
    // vector moves the pointers, not the buffers, and earlier spans stay valid.
    views_.emplace_back(new std::uint8_t[count]);
    ReadInto(offset, {views_.back().get(), count});
    return {views_.back().get(), count};
}

void TFileSource::ReadInto(std::uint64_t offset, std::span<std::uint8_t> into) {
    const std::size_t count = into.size();
    if (offset > size_ || count > size_ - offset) ThrowReadError("read past the end of the file");
    std::uint8_t* buffer = into.data();
    std::size_t done = 0;
    // pread may deliver less than asked, so it continues from what has arrived.
    while (done < count) {
        const ssize_t got =
            ::pread(fd_, buffer + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) ThrowReadError("the system could not read the file");
        // Zero means the end of the file came before `size_`; without this the loop would not end.
        if (got == 0) ThrowReadError("the file was cut short while it was read");
        done += static_cast<std::size_t>(got);
    }
}
