#include "platform/files/FileReplacement.h"

// The POSIX side. The new file is written unnamed (O_TMPFILE) and flushed, then linked under a
// hidden name derived from the target's, ".oledcoe-<name>.tmp" (".oledcoe-<name>~<n>.tmp" while
// another writer of the same file holds that), and renamed over the target; the folder is
// flushed last. Folders whose file system has no unnamed files get the hidden name from the
// start. The lock is flock(2)'s. Because the names are derived, a write finds what killed writers
// of the same file left by looking those names up: no folder is listed (a listing of thousands of
// files cost more than the write), but for a write that finds no space. A folder that may be
// written but not read can't be flushed; its files are written all the same.

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

namespace {

// Temporaries: kPrefix <target's name> ["~" <n>] kSuffix.
constexpr std::string_view kPrefix = ".oledcoe-";
constexpr std::string_view kSuffix = ".tmp";
// A target's name longer than this is shortened in its temporaries' names, and a hash of it added,
// so that they stay within NAME_MAX.
constexpr std::size_t kLongestNamePart = 200;
// Names tried before giving up, should each be taken (by a user, or by stale temporaries that
// could not be removed).
constexpr unsigned kMostNames = 1000;

class TFd {
public:
    explicit TFd(int fd = -1) : fd_(fd) {}
    ~TFd() { Close(); }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    TFd(TFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    TFd& operator=(TFd&& other) noexcept {
        if (this != &other) {
            Close();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    bool Close() {
        const int fd = std::exchange(fd_, -1);
        return fd < 0 || close(fd) == 0;
    }

private:
    int fd_;
};

TReplaceResult Failed(TReplaceOutcome outcome, int error) { return {outcome, error}; }

struct TTarget {
    std::string folder;
    std::string name;
    std::optional<struct stat> existing;
};

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Only a plain file with a write permission bit is replaced, whoever we are; beyond that the
// permission of the user we run as decides, as it would for writing the file in place.
int WhyNotReplaceable(const std::string& path, const struct stat& status) {
    if (S_ISDIR(status.st_mode)) return EISDIR;
    if (!S_ISREG(status.st_mode)) return EINVAL;
    if ((status.st_mode & 0222) == 0) return EACCES;
    if (geteuid() == 0 || faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) return 0;
    return errno;
}

// The file really replaced: a link that resolves is written through; one that dangles or loops
// is refused, so that it stays a link.
std::optional<TTarget> TargetOf(const std::string& path, int& error) {
    std::string resolved = path;
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) {
        error = errno;
        if (error != ENOENT || path.back() == '/') return std::nullopt;
        return TTarget{FolderOf(path), NameOf(path), std::nullopt};
    }
    if (S_ISLNK(status.st_mode)) {
        char buffer[PATH_MAX];
        if (!realpath(path.c_str(), buffer) || stat(buffer, &status) != 0) {
            error = errno;
            return std::nullopt;
        }
        resolved = buffer;
    }
    if ((error = WhyNotReplaceable(resolved, status)) != 0) return std::nullopt;
    return TTarget{FolderOf(resolved), NameOf(resolved), status};
}

// The replaced file's owner and group where we may set them (root may, a user may change the
// group to one of theirs), then its mode: a change of owner clears set-id bits, so mode comes last.
void KeepOwnerAndMode(int fd, const std::optional<struct stat>& existing) {
    if (!existing) return;
    if (existing->st_uid != geteuid() || existing->st_gid != getegid())
        (void)!fchown(fd, existing->st_uid, existing->st_gid);
    // Best effort: some file systems have no modes to keep.
    (void)fchmod(fd, existing->st_mode & 07777);
}

int Flush(int fd) {
    int result;
    while ((result = fsync(fd)) != 0 && errno == EINTR) {
    }
    return result == 0 ? 0 : errno;
}

bool SameFile(int folder, const std::string& name, int fd) {
    struct stat named {
    }, opened{};
    return fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           fstat(fd, &opened) == 0 && named.st_dev == opened.st_dev &&
           named.st_ino == opened.st_ino;
}

// The hidden name of the target's nth temporary.
std::string TemporaryName(const std::string& target, unsigned n) {
    std::string name(kPrefix);
    if (target.size() <= kLongestNamePart) {
        name += target;
    } else {
        // FNV-1a: the shortened names of two long targets stay apart.
        std::uint64_t hash = 14695981039346656037ull;
        for (const char c : target)
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
        name.append(target, 0, kLongestNamePart).append("#").append(hex);
    }
    if (n > 0) name += "~" + std::to_string(n);
    return name += kSuffix;
}

// A temporary whose lock we get has no writer any more, whatever became of its process (a zombie
// holds no locks, and a new process under the same number holds none of the old one's). False
// when nothing has the name.
bool RemoveIfStale(int folder, const char* name) {
    int fd = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == EACCES)
        fd = openat(folder, name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) return false;
    const TFd file(fd);
    struct stat status {};
    if (!file.Valid() || fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) return true;
    // Whoever locked it before us removed it; the name may be a live writer's new file by now.
    if (flock(file.Get(), LOCK_EX | LOCK_NB) == 0 && SameFile(folder, name, file.Get()))
        unlinkat(folder, name, 0);
    return true;
}

// Removes what killed writers of the target left. Its temporaries' names are taken one after
// another, each while the one before is held; a writer whose new file a listing took for a stale
// one before it was locked goes on to the next name, which leaves one free name before it. So the
// search ends at two free names in a row (two lookups when nothing was left).
void RemoveStaleTemporaries(int folder, const std::string& target) {
    int free = 0;
    for (unsigned n = 0; n < kMostNames && free < 2; ++n)
        free = RemoveIfStale(folder, TemporaryName(target, n).c_str()) ? 0 : free + 1;
}

// Removes what killed writers of any file left in the folder: its whole listing, for a write that
// found no space (killed batch workers may have left temporaries of files not written again).
void RemoveAllStaleTemporaries(int folder) {
    const int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;
    DIR* entries = fdopendir(listing);
    if (!entries) {
        close(listing);
        return;
    }
    while (const dirent* entry = readdir(entries)) {
        const std::string_view name = entry->d_name;
        if (name.size() > kPrefix.size() + kSuffix.size() && name.starts_with(kPrefix) &&
            name.ends_with(kSuffix))
            RemoveIfStale(folder, entry->d_name);
    }
    closedir(entries);
}

bool NoSpace(int error) { return error == ENOSPC || error == EDQUOT; }

// Gives the unnamed file `fd` the name `name` in `folder`; 0 or the errno. The /proc road needs no
// privilege; the empty-path one works without /proc for a caller who may read any file.
int LinkUnnamed(int fd, int folder, const char* name) {
    const std::string procPath = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, procPath.c_str(), folder, name, AT_SYMLINK_FOLLOW) == 0) return 0;
    const int procError = errno;
    if (procError == EEXIST || procError == ENOSPC || procError == EDQUOT) return procError;
    if (linkat(fd, "", folder, name, AT_EMPTY_PATH) == 0) return 0;
    return errno == EEXIST ? EEXIST : procError;
}

// Link failures that say this folder's unnamed files can't be named, rather than that the disk
// or the folder is in trouble: the named road may still work.
bool NoLinking(int error) {
    return error == EPERM || error == ENOENT || error == EXDEV || error == EOPNOTSUPP ||
           error == ENOSYS || error == EINVAL;
}

}  // namespace

struct TReplacementSession::TFolder {
    TFd fd;
    // Opened for reading, so it can be listed and flushed; a folder we may only write into is
    // opened for the path alone.
    bool readable = false;
    bool unnamed = true;
    // Listed whole for stale temporaries, once a write found no space.
    bool swept = false;
    // Renamed into since its last flush.
    bool changed = false;
    std::size_t held = 0;
};

struct TReplacementSession::TPending {
    TTarget target;
    TFolder* folder;
    TFd file;
    // Empty while the file is unnamed.
    std::string temporary;
};

TReplacementSession::TReplacementSession(TFlushes flushes) : flushes_(flushes) {}

TReplacementSession::~TReplacementSession() {
    for (TPending& p : pending_)
        if (!p.temporary.empty()) unlinkat(p.folder->fd.Get(), p.temporary.c_str(), 0);
}

TReplacementSession::TFolder* TReplacementSession::FolderAt(const std::string& path,
                                                            TReplaceResult& result) {
    std::unique_ptr<TFolder>& slot = folders_[path];
    if (!slot) slot = std::make_unique<TFolder>();
    TFolder& folder = *slot;
    if (!folder.fd.Valid()) {
        folder.fd = TFd(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        folder.readable = folder.fd.Valid();
        if (!folder.readable && errno == EACCES)
            folder.fd = TFd(open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!folder.fd.Valid()) {
            result = Failed(TReplaceOutcome::CannotCreate, errno);
            return nullptr;
        }
        open_.push_back(&folder);
    }
    return &folder;
}

// The first write into the folder that finds no space lists it for every stale temporary; true
// when that was done now (and the write is worth trying again).
bool TReplacementSession::SweptForSpace(TFolder& folder) {
    if (folder.swept || !folder.readable) return false;
    folder.swept = true;
    RemoveAllStaleTemporaries(folder.fd.Get());
    return true;
}

// Folders are opened again when next written into: a batch across many folders keeps few open.
void TReplacementSession::CloseIdleFolders() {
    std::erase_if(open_, [](TFolder* folder) {
        if (folder->held > 0) return false;
        folder->fd.Close();
        return true;
    });
}

namespace {

// A new named temporary of the target in `folder`, locked by us; the name goes into `name`.
TFd CreateTemporary(int folder, const std::string& target, std::string& name, int& error) {
    for (unsigned n = 0; n < kMostNames; ++n) {
        name = TemporaryName(target, n);
        TFd file(openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!file.Valid()) {
            if (errno == EEXIST) continue;
            error = errno;
            return file;
        }
        // Until we hold the lock a sweep may take the new file for a stale one and remove it:
        // then its lock is taken, or the name no longer ours. Where the file system has no locks
        // no sweep removes anything.
        if (flock(file.Get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) continue;
        if (SameFile(folder, name, file.Get())) return file;
    }
    error = EEXIST;
    return TFd();
}

// Names the flushed unnamed file and renames it over the target; 0 or the errno.
int LinkIn(int folder, int file, const std::string& target) {
    for (unsigned n = 0; n < kMostNames; ++n) {
        const std::string name = TemporaryName(target, n);
        const int linked = LinkUnnamed(file, folder, name.c_str());
        if (linked == EEXIST) continue;
        if (linked != 0) return linked;
        if (renameat(folder, name.c_str(), folder, target.c_str()) == 0) return 0;
        const int error = errno;
        unlinkat(folder, name.c_str(), 0);
        return error;
    }
    return EEXIST;
}

}  // namespace

TReplaceResult TReplacementSession::Place(const std::string& path, std::string_view contents) {
    if (path.empty() || path.find('\0') != std::string::npos)
        return Failed(TReplaceOutcome::CannotCreate, path.empty() ? ENOENT : EINVAL);
    int error = 0;
    std::optional<TTarget> target = TargetOf(path, error);
    if (!target) return Failed(TReplaceOutcome::CannotCreate, error);
    TReplaceResult result;
    TFolder* folder = FolderAt(target->folder, result);
    if (!folder) return result;
    RemoveStaleTemporaries(folder->fd.Get(), target->name);

    TPending item{std::move(*target), folder, TFd(), {}};
    if (folder->unnamed) {
        item.file = TFd(openat(folder->fd.Get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
        if (!item.file.Valid()) {
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
                const int openError = errno;
                if (NoSpace(openError) && SweptForSpace(*folder)) return Place(path, contents);
                CloseIdleFolders();
                return Failed(TReplaceOutcome::CannotCreate, openError);
            }
            folder->unnamed = false;
        } else {
            // Locked before it has a name, so that no sweep ever finds it unlocked.
            flock(item.file.Get(), LOCK_EX | LOCK_NB);
        }
    }
    if (!item.file.Valid()) {
        item.file = CreateTemporary(folder->fd.Get(), item.target.name, item.temporary, error);
        if (!item.file.Valid()) {
            if (NoSpace(error) && SweptForSpace(*folder)) return Place(path, contents);
            CloseIdleFolders();
            return Failed(TReplaceOutcome::CannotCreate, error);
        }
    }

    KeepOwnerAndMode(item.file.Get(), item.target.existing);
    if (!WriteAll(item.file.Get(), contents)) {
        result = Failed(TReplaceOutcome::CannotWrite, errno);
        if (!item.temporary.empty()) unlinkat(folder->fd.Get(), item.temporary.c_str(), 0);
        item.file.Close();
        if (NoSpace(result.error) && SweptForSpace(*folder)) return Place(path, contents);
        CloseIdleFolders();
        return result;
    }
    ++folder->held;
    pending_.push_back(std::move(item));
    if (flushes_ == TFlushes::Held) return result;

    const bool wasUnnamed = pending_.back().temporary.empty();
    result = SettleAll();
    // A file system that makes unnamed files but can't name them: the named road, this once and
    // from now on in this folder.
    if (!result.Done() && wasUnnamed && !folder->unnamed) return Place(path, contents);
    return result;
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
    const auto note = [&first](int error) {
        if (first.Done()) first = Failed(TReplaceOutcome::CannotWrite, error ? error : EIO);
    };
    // Flushed one after another, the first flush mostly takes the others' data to the disk with
    // it, so the rest cost little. Only a flushed file replaces its target.
    std::vector<int> flushed;
    flushed.reserve(pending_.size());
    placed_.assign(pending_.size(), false);
    for (TPending& p : pending_) flushed.push_back(Flush(p.file.Get()));
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        TPending& p = pending_[i];
        const int folder = p.folder->fd.Get();
        int error = flushed[i];
        if (error == 0 && p.temporary.empty()) {
            error = LinkIn(folder, p.file.Get(), p.target.name);
            if (NoLinking(error)) p.folder->unnamed = false;
        } else if (error == 0 &&
                   renameat(folder, p.temporary.c_str(), folder, p.target.name.c_str()) != 0) {
            error = errno;
        }
        if (error != 0 && !p.temporary.empty()) unlinkat(folder, p.temporary.c_str(), 0);
        placed_[i] = error == 0;
        // The lock goes with the descriptor, once the temporary's name is gone.
        if (!p.file.Close() && error == 0) error = errno;
        if (error != 0) note(error);
        p.folder->changed |= placed_[i];
        --p.folder->held;
    }
    pending_.clear();
    // Each folder once, after every rename into it. One that can't be read can't be flushed.
    for (TFolder* folder : open_) {
        if (!folder->changed) continue;
        folder->changed = false;
        if (folder->readable)
            if (const int error = Flush(folder->fd.Get())) note(error);
    }
    CloseIdleFolders();
    return first;
}

bool ShortOfResources(const TReplaceResult& result) {
    const int e = result.error;
    return !result.Done() &&
           (e == ENOSPC || e == EDQUOT || e == EMFILE || e == ENFILE || e == ENOMEM);
}

TReplaceResult ReplaceWhole(const std::string& path, std::string_view contents) {
    TReplacementSession session;
    return session.Replace(path, contents);
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = write(fd, data.data(), data.size());
        if (written < 0 && errno == EINTR) continue;
        if (written == 0) errno = EIO;
        if (written <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}
