/*
 * Formats band bytes as COE text and puts it in place of the output file. The text goes to a
 * temporary beside the target, is flushed and closed, and only then renamed over it, so a failure
 * before the rename leaves the old contents alone. Refusals before writing throw EFCreateError,
 * later failures EWriteError, both naming the path the caller gave and not the resolved one.
 */
#include "core/CoeWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <random>

#include "core/Exception.h"
#include "core/ReplaceFile.h"

namespace {

constexpr std::string_view kRadixLine = "memory_initialization_radix=16;\r\n";
constexpr std::string_view kVectorLine = "memory_initialization_vector=\r\n";
constexpr char kHexDigits[] = "0123456789abcdef";

[[noreturn]] void FailCreate(const std::string& path) {
    throw EFCreateError(FormatMessage(kCoeCreateMessage, path));
}

[[noreturn]] void FailWrite(const std::string& path) {
    throw EWriteError(FormatMessage(kCoeWriteMessage, path));
}

// The file that is really replaced: a symbolic link's target keeps its link.
std::string ResolvedTarget(const std::string& path) {
    struct stat link {};
    // lstat looks at the link itself, where stat would follow it.
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// The temporary must share the target's folder, since rename can't cross file systems. "a.coe"
// gives ".", "/a.coe" gives "/", "/x/a.coe" gives "/x".
std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A new, empty file beside the target, or -1. Its mode is 0666 less the umask, as for any new file.
int CreateTemporary(const std::string& folder, std::string& name) {
    std::random_device entropy;
    std::mt19937 generator(entropy());
    for (int attempt = 0; attempt < 64; ++attempt) {
        name = folder + "/.oledcoe-" + std::to_string(generator() % 100000000u) + ".tmp";
        // O_EXCL refuses a name already taken; only that error draws another number, any other
        // ends the search.
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        // write may take only part of the data, so the loop goes on with the rest.
        const ssize_t written = write(fd, data.data(), data.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

std::string TCoeWriter::OutputPathFor(std::string_view sourcePath, const TPathRule& rule) {
    return ChangeFileExt(sourcePath, ".coe", rule);
}

std::string TCoeWriter::Text(const TBandBytes& bytes) {
    std::string text;
    text.reserve(kFileSize);
    text += kRadixLine;
    text += kVectorLine;
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        text += kHexDigits[bytes[n] >> 4];
        text += kHexDigits[bytes[n] & 0x0F];
        // Byte 0x3A gives "3a,". A line ends after each eighth value, so 512 bytes fill 64 lines,
        // the last closed by ";".
        text += n + 1 == bytes.size() ? ';' : ',';
        if (n % 8 == 7) text += "\r\n";
    }
    return text;
}

void ReplaceFile(const std::string& outputPath, std::string_view contents) {
    // The C calls would stop at an embedded NUL and act on a shorter path.
    if (outputPath.empty() || outputPath.find('\0') != std::string::npos) FailCreate(outputPath);
    const std::string target = ResolvedTarget(outputPath);

    std::optional<mode_t> keptMode;
    struct stat existing {};
    if (stat(target.c_str(), &existing) == 0) {
        // Only a plain file we may write is replaced; a folder, a device or a read-only file stays.
        if (!S_ISREG(existing.st_mode) || access(target.c_str(), W_OK) != 0) FailCreate(outputPath);
        keptMode = existing.st_mode & 07777;
    }

    std::string temporary;
    const int fd = CreateTemporary(FolderOf(target), temporary);
    if (fd < 0) FailCreate(outputPath);
    // Best effort: some file systems have no modes to keep.
    if (keptMode) (void)fchmod(fd, *keptMode);

    const bool written = WriteAll(fd, contents) && fsync(fd) == 0;
    // Closed even after a failed write, and checked because close can report a late write error.
    const bool closed = close(fd) == 0;
    // The rename is tried only when writing and closing both succeeded; otherwise just the
    // temporary goes.
    if (!written || !closed || rename(temporary.c_str(), target.c_str()) != 0) {
        unlink(temporary.c_str());
        FailWrite(outputPath);
    }
}

void TCoeWriter::Write(const std::string& outputPath, const TBandBytes& bytes) {
    ReplaceFile(outputPath, Text(bytes));
}
