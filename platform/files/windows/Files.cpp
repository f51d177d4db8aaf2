/*
 * Answers questions about paths and reads files through the wide Windows calls, converting each
 * UTF-8 path on the way. Path queries report failure by an empty result, while TReadFile throws.
 * Its constructor keeps the handle as an integer along with the size, ReadAt reads at explicit
 * positions through that handle, and the destructor closes it.
 */
#include "platform/files/Files.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>

#include "core/Exception.h"
#include "platform/files/windows/WindowsPaths.h"

namespace {

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// A handle for asking about the file only, links followed, folders too.
HANDLE OpenForAsking(const std::string& path) {
    // Asking for attributes alone and sharing everything keeps this handle out of the way of
    // readers, writers and deleters. The backup flag is what lets CreateFileW open a folder.
    return CreateFileW(SystemPath(path).c_str(), FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

// Widened first, as a path built from narrow chars would be read in the process's code page, not
// as UTF-8.
std::filesystem::path NativePath(const std::string& path) { return WideOf(path); }

std::FILE* OpenFile(const std::string& path, const char* mode) {
    return _wfopen(SystemPath(path).c_str(), WideOf(mode).c_str());
}

TFileStatus StatusOf(const std::string& path) {
    if (path.empty()) return {};
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(SystemPath(path).c_str(), GetFileExInfoStandard, &data)) return {};
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return {TFileKind::Folder, 0};
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) return {TFileKind::Other, 0};
    // Widened before the shift, since shifting a 32-bit DWORD by 32 is undefined. High 1 and low 5
    // make 4294967301.
    const std::uint64_t size =
        (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return {TFileKind::Plain, size};
}

std::optional<TFileIdentity> IdentityOf(const std::string& path) {
    if (path.empty()) return std::nullopt;
    const HANDLE file = OpenForAsking(path);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    if (!known) return std::nullopt;
    // Volume and file index together name the file itself, so two hard links to it give equal
    // identities.
    return TFileIdentity{
        info.dwVolumeSerialNumber,
        (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// Links are replaced as names here, and a name that is a link asks for its target's identity
// (IdentityOf follows it), so nothing needs resolving.
std::string LinkResolved(const std::string& path) { return path; }

std::pair<std::string, std::string> FolderAndName(const std::string& path) {
    // Either slash separates: "C:\a/b.txt" gives "C:\a/" and "b.txt".
    const auto slash = path.find_last_of("/\\");
    if (slash == std::string::npos) {
        // "C:name" is a name in the drive's current folder.
        if (path.size() >= 2 && path[1] == ':') return {path.substr(0, 2), path.substr(2)};
        return {".", path};
    }
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

TReadFile::TReadFile(const std::string& path) {
    // Shared for reading only: a file some writer has open for writing (our temporaries are
    // opened without any sharing) is refused, as a locked one is elsewhere.
    const HANDLE file = CreateFileW(SystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // Taken at once, before another system call can overwrite it. The sharing violation is
        // picked out here because ErrnoOf turns it into the same EACCES as a denied access.
        const DWORD error = GetLastError();
        if (error == ERROR_SHARING_VIOLATION) ThrowFOpenError(path, N_("a writer holds it locked"));
        ThrowFOpenError(path, SystemErrorText(ErrnoOf(error)));
    }
    BY_HANDLE_FILE_INFORMATION info{};
    // The backup flag let folders through the open, so they are refused here with their own
    // reason. The order matters: info is filled only for a disk file, and size_ below relies on
    // it.
    const bool regular = GetFileType(file) == FILE_TYPE_DISK &&
                         GetFileInformationByHandle(file, &info) &&
                         !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    if (!regular) {
        // The destructor won't run after the throw below, so the handle is closed here.
        CloseHandle(file);
        ThrowFOpenError(path, N_("not a regular file"));
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
    size_ = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
}

TReadFile::~TReadFile() { CloseHandle(AsHandle(handle_)); }

void TReadFile::ReadAt(std::uint64_t offset, void* into, std::size_t count) {
    auto* buffer = static_cast<char*>(into);
    std::size_t done = 0;
    while (done < count) {
        // On a handle opened without FILE_FLAG_OVERLAPPED this only sets where the read starts;
        // the call still waits. Position 4294967301 splits into Offset 5 and OffsetHigh 1.
        OVERLAPPED at{};
        const std::uint64_t position = offset + done;
        at.Offset = static_cast<DWORD>(position);
        at.OffsetHigh = static_cast<DWORD>(position >> 32);
        // ReadFile counts in a DWORD, so large reads go in pieces of at most 1 GiB; cast without
        // the cap, 4 GiB would become 0.
        const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(AsHandle(handle_), buffer + done, asked, &got, &at)) {
            // With an explicit position, a read starting at or past the end fails with this error
            // instead of succeeding with 0 bytes, so both forms are handled.
            if (GetLastError() == ERROR_HANDLE_EOF)
                ThrowReadError(N_("the file was cut short while it was read"));
            ThrowReadError(N_("the system could not read the file"));
        }
        if (got == 0) ThrowReadError(N_("the file was cut short while it was read"));
        done += got;
    }
}
