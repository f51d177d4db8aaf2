#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

// Files by path. Paths are UTF-8 throughout the program; this room alone turns them into the
// system's own (UTF-16 on Windows, long paths included), so every name a user's folder may hold
// opens.

// The system's path for a UTF-8 one.
std::filesystem::path NativePath(const std::string& path);

// std::fopen for a UTF-8 path.
std::FILE* OpenFile(const std::string& path, const char* mode);

enum class TFileKind { Missing, Plain, Folder, Other };

struct TFileStatus {
    TFileKind kind = TFileKind::Missing;
    std::uint64_t size = 0;
};

// What the path names, links followed.
TFileStatus StatusOf(const std::string& path);

// A file whatever its name or link: the device and inode, or the volume's serial and the file's
// index on Windows.
struct TFileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    auto operator<=>(const TFileIdentity&) const = default;
};

// Nothing when the file can't be asked.
std::optional<TFileIdentity> IdentityOf(const std::string& path);

// The path a symbolic link resolves to; any other path as it is.
std::string LinkResolved(const std::string& path);

// The folder of a path ("." for a bare name, with its trailing separator kept) and its last name.
std::pair<std::string, std::string> FolderAndName(const std::string& path);

// A file opened for reading at any offset. Throws EFOpenError with the system's reason when it
// can't be opened, or when it has no fixed content (a folder, a FIFO, a device), or while a
// writer holds it locked (one of our own temporaries).
class TReadFile {
public:
    explicit TReadFile(const std::string& path);
    ~TReadFile();
    TReadFile(const TReadFile&) = delete;
    TReadFile& operator=(const TReadFile&) = delete;

    std::uint64_t Size() const { return size_; }
    // All of `count` bytes at `offset`, or EReadError.
    void ReadAt(std::uint64_t offset, void* into, std::size_t count);

private:
    std::intptr_t handle_;
    std::uint64_t size_ = 0;
};

// The whole of a plain file of `size` bytes (as StatusOf gave it), or nothing when it can't be
// read so.
std::optional<std::string> ReadWholeFile(const std::string& path, std::uint64_t size);
