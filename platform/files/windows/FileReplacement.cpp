#include "platform/files/FileReplacement.h"

// The Windows side. The new file is created under a hidden name derived from the target's,
// ".oledcoe-<name>.tmp" (".oledcoe-<name>~<n>.tmp" while another writer of the same file holds
// that), opened without any sharing: the handle is the lock, and the system closes it however the
// writer ends. It is written, flushed (FlushFileBuffers), then renamed over the target through
// that same handle (SetFileInformationByHandle, FileRenameInfo with ReplaceIfExists). MoveFileExW
// would need the handle closed, or shared for deletion, before the move: in between, another
// writer could take the live temporary for a killed writer's and delete it. The rename through
// the handle is the same replacing rename the file system journals, on every version and file
// system that has one (FAT included), which the POSIX-semantics rename of later versions is not.
//
// Before it writes, a write deletes what killed writers of the same file left: a temporary that a
// live writer holds can't be deleted while its handle is open, so only killed writers' go. The
// replaced file's attributes and its access list are kept; a read-only file is refused, as one
// without write permission bits is on other systems.

#include <windows.h>
// After windows.h, which it needs.
#include <aclapi.h>
#include <io.h>

#include <cerrno>
#include <cstdint>
#include <cwchar>
#include <utility>

#include "platform/files/windows/WindowsPaths.h"

namespace {

constexpr std::string_view kPrefix = ".oledcoe-";
constexpr std::string_view kSuffix = ".tmp";
constexpr unsigned kMostNames = 1000;
// A target's name longer than this is shortened in its temporaries' names, and a hash of it added,
// so that they stay within the longest name.
constexpr std::size_t kLongestNamePart = 200;
// The attributes a replaced file keeps; a new file gets the one a fresh file has.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

TReplaceResult Failed(TReplaceOutcome outcome, DWORD error) { return {outcome, ErrnoOf(error)}; }

// The hidden name of the target's nth temporary.
std::wstring TemporaryName(const std::wstring& target, unsigned n) {
    std::wstring name = WideOf(kPrefix);
    if (target.size() <= kLongestNamePart) {
        name += target;
    } else {
        // FNV-1a: the shortened names of two long targets stay apart.
        std::uint64_t hash = 14695981039346656037ull;
        for (const wchar_t c : target)
            hash = (hash ^ static_cast<std::uint16_t>(c)) * 1099511628211ull;
        wchar_t hex[17];
        swprintf(hex, 17, L"%016llx", static_cast<unsigned long long>(hash));
        name.append(target, 0, kLongestNamePart).append(L"#").append(hex);
    }
    if (n > 0) name += L"~" + std::to_wstring(n);
    return name += WideOf(kSuffix);
}

// Deletes what killed writers of the target left, its temporaries' names one after another up
// to the first that nothing has; one a live writer holds open can't be deleted and stays.
void RemoveStaleTemporaries(const std::wstring& folder, const std::wstring& target) {
    for (unsigned n = 0; n < kMostNames; ++n) {
        const std::wstring temporary = folder + L"\\" + TemporaryName(target, n);
        if (DeleteFileW(temporary.c_str())) continue;
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return;
    }
}

// The old file's access list onto the new one; best effort, as a file system may have none.
void KeepSecurity(HANDLE file, const std::wstring& target) {
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(target.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS)
        return;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(descriptor, &control, &revision);
    const SECURITY_INFORMATION what =
        DACL_SECURITY_INFORMATION |
        ((control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION
                                       : UNPROTECTED_DACL_SECURITY_INFORMATION);
    SetSecurityInfo(file, SE_FILE_OBJECT, what, nullptr, nullptr, dacl, nullptr);
    LocalFree(descriptor);
}

// The temporary goes when its handle closes.
void Discard(HANDLE file) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
    CloseHandle(file);
}

// Renames the open file over `target`; 0 or the system's error.
DWORD RenameOver(HANDLE file, const std::wstring& target) {
    const std::size_t size = sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t);
    std::string buffer(size, '\0');
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
    target.copy(rename->FileName, target.size());
    if (!SetFileInformationByHandle(file, FileRenameInfo, rename, static_cast<DWORD>(size)))
        return GetLastError();
    return 0;
}

DWORD SetAttributes(HANDLE file, DWORD attributes) {
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
    return SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic) ? 0
                                                                                 : GetLastError();
}

}  // namespace

struct TReplacementSession::TFolder {
    std::size_t held = 0;
};

struct TReplacementSession::TPending {
    std::wstring target;
    TFolder* folder;
    HANDLE file;
    DWORD attributes;
};

TReplacementSession::TReplacementSession(TFlushes flushes) : flushes_(flushes) {}

TReplacementSession::~TReplacementSession() {
    for (TPending& p : pending_) Discard(p.file);
}

TReplacementSession::TFolder* TReplacementSession::FolderAt(const std::string& path,
                                                            TReplaceResult&) {
    std::unique_ptr<TFolder>& slot = folders_[path];
    if (!slot) slot = std::make_unique<TFolder>();
    return slot.get();
}

// Folders hold nothing open on this side.
void TReplacementSession::CloseIdleFolders() {}

TReplaceResult TReplacementSession::Place(const std::string& path, std::string_view contents) {
    if (path.empty() || path.find('\0') != std::string::npos)
        return {TReplaceOutcome::CannotCreate, path.empty() ? ENOENT : EINVAL};
    if (path.back() == '/' || path.back() == '\\') return {TReplaceOutcome::CannotCreate, EISDIR};
    const std::wstring target = SystemPath(path);
    DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) return Failed(TReplaceOutcome::CannotCreate, error);
    } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        return {TReplaceOutcome::CannotCreate, EISDIR};
    } else if (attributes & FILE_ATTRIBUTE_DEVICE) {
        return {TReplaceOutcome::CannotCreate, EINVAL};
    } else if (attributes & FILE_ATTRIBUTE_READONLY) {
        return {TReplaceOutcome::CannotCreate, EACCES};
    }
    const bool existing = attributes != INVALID_FILE_ATTRIBUTES;
    const std::size_t slash = target.rfind(L'\\');
    const std::wstring folder = target.substr(0, slash);
    const std::wstring name = target.substr(slash + 1);
    TReplaceResult result;
    TFolder* at = FolderAt(Utf8Of(folder), result);
    RemoveStaleTemporaries(folder, name);

    HANDLE file = INVALID_HANDLE_VALUE;
    for (unsigned n = 0; n < kMostNames && file == INVALID_HANDLE_VALUE; ++n) {
        const std::wstring temporary = folder + L"\\" + TemporaryName(name, n);
        file = CreateFileW(temporary.c_str(),
                           GENERIC_WRITE | DELETE | WRITE_DAC | FILE_WRITE_ATTRIBUTES, 0, nullptr,
                           CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            return Failed(TReplaceOutcome::CannotCreate, GetLastError());
    }
    if (file == INVALID_HANDLE_VALUE) return {TReplaceOutcome::CannotCreate, EEXIST};
    if (existing) KeepSecurity(file, target);

    while (!contents.empty()) {
        const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(contents.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, contents.data(), asked, &written, nullptr) || written == 0) {
            const DWORD error = GetLastError();
            Discard(file);
            return Failed(TReplaceOutcome::CannotWrite, error ? error : ERROR_WRITE_FAULT);
        }
        contents.remove_prefix(written);
    }
    ++at->held;
    pending_.push_back(
        {target, at, file, existing ? attributes & kKeptAttributes : FILE_ATTRIBUTE_ARCHIVE});
    if (flushes_ == TFlushes::Held) return result;
    return SettleAll();
}

std::size_t TReplacementSession::Held() const { return pending_.size(); }

TReplaceResult TReplacementSession::Noted(TReplaceResult result) {
    shortFaults_ += ShortOfResources(result);
    return result;
}

TReplaceResult TReplacementSession::Replace(const std::string& path, std::string_view contents) {
    return Noted(Place(path, contents));
}

TReplaceResult TReplacementSession::Settle() { return Noted(SettleAll()); }

TReplaceResult TReplacementSession::SettleAll() {
    TReplaceResult first;
    // Each file flushed before any is renamed: only a flushed file replaces its target.
    std::vector<DWORD> flushed;
    flushed.reserve(pending_.size());
    placed_.assign(pending_.size(), false);
    for (TPending& p : pending_) flushed.push_back(FlushFileBuffers(p.file) ? 0 : GetLastError());
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        TPending& p = pending_[i];
        DWORD error = flushed[i];
        if (error == 0) error = RenameOver(p.file, p.target);
        placed_[i] = error == 0;
        if (error == 0) {
            // The hidden mark was the temporary's; the name now carries the old file's.
            SetAttributes(p.file, p.attributes);
            // The rename and the attributes, on the disk too.
            FlushFileBuffers(p.file);
            CloseHandle(p.file);
        } else {
            Discard(p.file);
            if (first.Done()) first = Failed(TReplaceOutcome::CannotWrite, error);
        }
        --p.folder->held;
    }
    pending_.clear();
    return first;
}

bool ShortOfResources(const TReplaceResult& result) {
    const int e = result.error;
    return !result.Done() && (e == ENOSPC || e == EMFILE || e == ENFILE || e == ENOMEM);
}

TReplaceResult ReplaceWhole(const std::string& path, std::string_view contents) {
    TReplacementSession session;
    return session.Replace(path, contents);
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const unsigned asked = static_cast<unsigned>(std::min<std::size_t>(data.size(), 1u << 30));
        const int written = _write(fd, data.data(), asked);
        if (written <= 0) {
            if (written == 0) errno = EIO;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}
