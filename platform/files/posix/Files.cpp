/*
 * Answers questions about paths and reads files through POSIX calls. A failed path query gives an
 * empty status, no identity or the path unchanged, while TReadFile throws. Its constructor opens,
 * checks and locks the file, ReadAt then fills buffers from given offsets through that descriptor,
 * and the destructor closes it, which drops the lock.
 */
#include "platform/files/Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "core/Exception.h"

std::filesystem::path NativePath(const std::string& path) { return path; }

std::FILE* OpenFile(const std::string& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

TFileStatus StatusOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return {};
    // stat follows links, so a link to a file counts as Plain; a dangling one has already returned
    // above.
    const TFileKind kind = S_ISREG(status.st_mode)   ? TFileKind::Plain
                           : S_ISDIR(status.st_mode) ? TFileKind::Folder
                                                     : TFileKind::Other;
    return {kind, static_cast<std::uint64_t>(status.st_size)};
}

std::optional<TFileIdentity> IdentityOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return TFileIdentity{static_cast<std::uint64_t>(status.st_dev),
                         static_cast<std::uint64_t>(status.st_ino)};
}

std::string LinkResolved(const std::string& path) {
    struct stat status {};
    // lstat sees the link itself, where stat would look through it. Only the path's last part is
    // tested, so a plain file inside a linked folder keeps its path.
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return path;
    std::string target = resolved;
    std::free(resolved);
    return target;
}

std::pair<std::string, std::string> FolderAndName(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    // The folder keeps its slash: "a/b.txt" gives "a/" and "b.txt", "/x" gives "/" and "x".
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

TReadFile::TReadFile(const std::string& path) {
    // Non-blocking, so that a FIFO without a writer can't stall the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    // The system's reason ("No such file or directory", "Permission denied") goes along.
    if (fd < 0) ThrowFOpenError(path, SystemErrorText(errno));
    struct stat info {};
    // Directories, FIFOs and devices have no fixed content to read: refuse them like a missing
    // file rather than block or read forever.
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    // Only a conflicting lock refuses the file; after another flock failure, as where locks aren't
    // supported, the read goes on unlocked.
    const bool locked = regular && (::flock(fd, LOCK_SH | LOCK_NB) == 0 || errno != EWOULDBLOCK);
    // A constructor that throws never runs the destructor, so the descriptor is closed by hand.
    if (!regular || !locked) {
        ::close(fd);
        ThrowFOpenError(path, regular ? N_("a writer holds it locked") : N_("not a regular file"));
    }
    handle_ = fd;
    size_ = static_cast<std::uint64_t>(info.st_size);
}

TReadFile::~TReadFile() { ::close(static_cast<int>(handle_)); }

void TReadFile::ReadAt(std::uint64_t offset, void* into, std::size_t count) {
    auto* buffer = static_cast<char*>(into);
    std::size_t done = 0;
    while (done < count) {
        // pread may return less than asked, so each round goes on from offset + done; a call
        // interrupted by a signal is simply repeated.
        const ssize_t got = ::pread(static_cast<int>(handle_), buffer + done, count - done,
                                    static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) ThrowReadError(N_("the system could not read the file"));
        if (got == 0) ThrowReadError(N_("the file was cut short while it was read"));
        done += static_cast<std::size_t>(got);
    }
}
