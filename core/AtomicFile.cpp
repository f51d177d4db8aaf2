#include "core/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace {

// The one name an unnamed temporary wears between linking and renaming, only under the lock.
constexpr char kLinkName[] = ".oledcoe.tmp";
// Named temporaries: kNamedPrefix <pid> "-" <serial> kNamedSuffix.
constexpr std::string_view kNamedPrefix = ".oledcoe-";
constexpr std::string_view kNamedSuffix = ".tmp";

std::atomic<void (*)(TReplaceStep)> stepHook{nullptr};
std::atomic<bool> unnamedAllowed{true};

void Reach(TReplaceStep step) {
    if (const auto hook = stepHook.load(std::memory_order_relaxed)) hook(step);
}

class TFd {
public:
    explicit TFd(int fd = -1) : fd_(fd) {}
    ~TFd() { Close(); }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    TFd(TFd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    TFd& operator=(TFd&& other) noexcept {
        if (this != &other) Reset(std::exchange(other.fd_, -1));
        return *this;
    }
    void Reset(int fd) {
        Close();
        fd_ = fd;
    }
    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || close(fd) == 0;
    }

private:
    int fd_;
};

// Held on the folder while the fixed link name is in use; released by the kernel if we die.
class TFolderLock {
public:
    explicit TFolderLock(int folder) : folder_(folder) {
        while (flock(folder_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~TFolderLock() { flock(folder_, LOCK_UN); }
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;

private:
    int folder_;
};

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
// Sets errno to why not, for the caller's report.
bool Replaceable(const std::string& path, const struct stat& status) {
    if (S_ISDIR(status.st_mode)) return errno = EISDIR, false;
    if (!S_ISREG(status.st_mode)) return errno = EINVAL, false;
    if ((status.st_mode & 0222) == 0) return errno = EACCES, false;
    return geteuid() == 0 || faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// The file really replaced: a link that resolves is written through; one that dangles or loops
// is refused, so that it stays a link.
std::optional<TTarget> TargetOf(const std::string& path) {
    std::string resolved = path;
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) {
        if (errno != ENOENT) return std::nullopt;
        if (path.back() == '/') return errno = ENOENT, std::nullopt;
        return TTarget{FolderOf(path), NameOf(path), std::nullopt};
    }
    if (S_ISLNK(status.st_mode)) {
        char buffer[PATH_MAX];
        if (!realpath(path.c_str(), buffer) || stat(buffer, &status) != 0) return std::nullopt;
        resolved = buffer;
    }
    if (!Replaceable(resolved, status)) return std::nullopt;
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

bool Flush(int fd) {
    int result;
    while ((result = fsync(fd)) != 0 && errno == EINTR) {
    }
    return result == 0;
}

std::mutex heldGuard;
bool holding = false;
std::set<std::string> heldFolders;

// The folder's flush after a rename, or a note to flush it later when flushes are held.
bool FlushFolder(const std::string& path, int folder) {
    {
        const std::lock_guard lock(heldGuard);
        if (holding) {
            heldFolders.insert(path);
            return true;
        }
    }
    if (!Flush(folder)) return false;
    Reach(TReplaceStep::FolderFlushed);
    return true;
}

// Contents into `fd`, owner and mode kept.
bool Fill(int fd, std::string_view contents, const std::optional<struct stat>& existing) {
    KeepOwnerAndMode(fd, existing);
    if (!WriteAll(fd, contents)) return false;
    Reach(TReplaceStep::Written);
    return true;
}

bool FillAndFlush(int fd, std::string_view contents, const std::optional<struct stat>& existing) {
    if (!Fill(fd, contents, existing) || !Flush(fd)) return false;
    Reach(TReplaceStep::Flushed);
    return true;
}

// Gives the unnamed file `fd` the name `name` in `folder`. The /proc road needs no privilege;
// the empty-path one works without /proc for a caller who may read any file.
int LinkUnnamed(int fd, int folder, const char* name) {
    const std::string procPath = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, procPath.c_str(), folder, name, AT_SYMLINK_FOLLOW) == 0) return 0;
    const int procError = errno;
    if (procError == EEXIST || procError == ENOSPC || procError == EDQUOT) return procError;
    if (linkat(fd, "", folder, name, AT_EMPTY_PATH) == 0) return 0;
    return errno == EEXIST ? EEXIST : procError;
}

enum class TRoad { Taken, Unavailable };

// Links the flushed unnamed `file` in over the target; the caller holds the folder's lock.
TRoad LinkInLocked(const TTarget& target, int folder, int file, TReplaceOutcome& outcome) {
    outcome = TReplaceOutcome::CannotWrite;
    int linked = LinkUnnamed(file, folder, kLinkName);
    if (linked == EEXIST) {
        // Whoever linked it held the lock we now hold, and renames it away before letting go:
        // it is left over from a writer that died.
        struct stat stale {};
        if (fstatat(folder, kLinkName, &stale, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(stale.st_mode))
            unlinkat(folder, kLinkName, 0);
        linked = LinkUnnamed(file, folder, kLinkName);
    }
    if (linked != 0) {
        if (linked == ENOSPC || linked == EDQUOT || linked == EEXIST) return TRoad::Taken;
        return TRoad::Unavailable;
    }
    Reach(TReplaceStep::Named);
    if (renameat(folder, kLinkName, folder, target.name.c_str()) != 0) {
        unlinkat(folder, kLinkName, 0);
        return TRoad::Taken;
    }
    Reach(TReplaceStep::Renamed);
    outcome = TReplaceOutcome::Done;
    return TRoad::Taken;
}

TRoad LinkIn(const TTarget& target, int folder, int file, TReplaceOutcome& outcome) {
    const TFolderLock lock(folder);
    return LinkInLocked(target, folder, file, outcome);
}

// A replacement written and waiting for FlushHeldFolders() to flush it and link it in.
struct TPending {
    TTarget target;
    TFd folder;
    TFd file;
};
std::vector<TPending> pending;  // guarded by heldGuard

// The unnamed road. Unavailable when the file system has no unnamed files or can't link them;
// the caller then takes the named road. While flushes are held, the file is left written and
// unflushed for FlushHeldFolders(), which flushes a batch of them at once.
TRoad ReplaceUnnamed(const TTarget& target, TFd& folder, std::string_view contents,
                     TReplaceOutcome& outcome) {
    TFd file(openat(folder.Get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (!file.Valid()) {
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return TRoad::Unavailable;
        outcome = TReplaceOutcome::CannotCreate;
        return TRoad::Taken;
    }
    Reach(TReplaceStep::Opened);
    outcome = TReplaceOutcome::CannotWrite;
    {
        const std::lock_guard lock(heldGuard);
        if (holding) {
            if (!Fill(file.Get(), contents, target.existing)) return TRoad::Taken;
            pending.push_back({target, std::move(folder), std::move(file)});
            outcome = TReplaceOutcome::Done;
            return TRoad::Taken;
        }
    }
    if (!FillAndFlush(file.Get(), contents, target.existing)) return TRoad::Taken;
    const TRoad road = LinkIn(target, folder.Get(), file.Get(), outcome);
    if (road == TRoad::Unavailable || outcome != TReplaceOutcome::Done) return road;
    outcome = TReplaceOutcome::CannotWrite;
    if (!file.Close() || !FlushFolder(target.folder, folder.Get())) return TRoad::Taken;
    outcome = TReplaceOutcome::Done;
    return TRoad::Taken;
}

// The pid in a named temporary's name, or 0 when the name is not one of ours.
pid_t OwnerOfNamedTemporary(std::string_view name) {
    if (!name.starts_with(kNamedPrefix) || !name.ends_with(kNamedSuffix)) return 0;
    name.remove_prefix(kNamedPrefix.size());
    name.remove_suffix(kNamedSuffix.size());
    const auto dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == name.size()) return 0;
    long pid = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (i == dash) continue;
        if (name[i] < '0' || name[i] > '9') return 0;
        if (i < dash && (pid = pid * 10 + (name[i] - '0')) > INT_MAX) return 0;
    }
    return static_cast<pid_t>(pid);
}

bool Running(pid_t pid) { return kill(pid, 0) == 0 || errno == EPERM; }

// Named temporaries of processes that no longer run, removed once per folder and process.
void SweepNamedTemporaries(const std::string& folderPath, int folder) {
    static std::mutex sweptGuard;
    static std::set<std::string> swept;
    {
        const std::lock_guard lock(sweptGuard);
        if (!swept.insert(folderPath).second) return;
    }
    const int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;
    DIR* entries = fdopendir(listing);
    if (!entries) {
        close(listing);
        return;
    }
    while (const dirent* entry = readdir(entries)) {
        const pid_t owner = OwnerOfNamedTemporary(entry->d_name);
        if (owner <= 0 || owner == getpid() || Running(owner)) continue;
        struct stat status {};
        if (fstatat(folder, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode))
            unlinkat(folder, entry->d_name, 0);
    }
    closedir(entries);
}

TReplaceOutcome ReplaceNamed(const TTarget& target, int folder, std::string_view contents) {
    SweepNamedTemporaries(target.folder, folder);
    static std::atomic<unsigned> serial{0};
    std::string name;
    TFd file;
    for (int attempt = 0; attempt < 64 && !file.Valid(); ++attempt) {
        name = std::string(kNamedPrefix) + std::to_string(getpid()) + "-" +
               std::to_string(serial.fetch_add(1, std::memory_order_relaxed)) +
               std::string(kNamedSuffix);
        file.Reset(openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!file.Valid() && errno != EEXIST) break;
    }
    if (!file.Valid()) return TReplaceOutcome::CannotCreate;
    Reach(TReplaceStep::Opened);
    const bool filled = FillAndFlush(file.Get(), contents, target.existing);
    if (!file.Close() || !filled) {
        unlinkat(folder, name.c_str(), 0);
        return TReplaceOutcome::CannotWrite;
    }
    Reach(TReplaceStep::Named);
    if (renameat(folder, name.c_str(), folder, target.name.c_str()) != 0) {
        unlinkat(folder, name.c_str(), 0);
        return TReplaceOutcome::CannotWrite;
    }
    Reach(TReplaceStep::Renamed);
    if (!FlushFolder(target.folder, folder)) return TReplaceOutcome::CannotWrite;
    return TReplaceOutcome::Done;
}

}  // namespace

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = write(fd, data.data(), data.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

TReplaceOutcome ReplaceWhole(const std::string& path, std::string_view contents) {
    if (path.empty() || path.find('\0') != std::string::npos) return TReplaceOutcome::CannotCreate;
    const std::optional<TTarget> target = TargetOf(path);
    if (!target) return TReplaceOutcome::CannotCreate;
    TFd folder(open(target->folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.Valid()) return TReplaceOutcome::CannotCreate;
    if (unnamedAllowed.load(std::memory_order_relaxed)) {
        TReplaceOutcome outcome = TReplaceOutcome::CannotCreate;
        if (ReplaceUnnamed(*target, folder, contents, outcome) == TRoad::Taken) return outcome;
    }
    return ReplaceNamed(*target, folder.Get(), contents);
}

void HoldFolderFlushes(bool hold) {
    const std::lock_guard lock(heldGuard);
    holding = hold;
}

bool FlushHeldFolders() {
    std::set<std::string> folders;
    std::vector<TPending> written;
    {
        const std::lock_guard lock(heldGuard);
        folders.swap(heldFolders);
        written.swap(pending);
    }
    // Flushed one after another, the first flush mostly takes the others' data to the disk with
    // it, so the rest cost little. Only a flushed file is linked in.
    bool allDone = true;
    std::vector<char> flushed;
    for (TPending& p : written) flushed.push_back(Flush(p.file.Get()));
    // One turn of the folder's lock for each run of files into the same folder.
    for (std::size_t begin = 0, end; begin < written.size(); begin = end) {
        const std::string& folderPath = written[begin].target.folder;
        for (end = begin + 1; end < written.size() && written[end].target.folder == folderPath;)
            ++end;
        const TFolderLock lock(written[begin].folder.Get());
        for (std::size_t i = begin; i < end; ++i) {
            TPending& p = written[i];
            TReplaceOutcome outcome = TReplaceOutcome::CannotWrite;
            if (flushed[i]) {
                Reach(TReplaceStep::Flushed);
                LinkInLocked(p.target, p.folder.Get(), p.file.Get(), outcome);
            }
            allDone &= p.file.Close() && outcome == TReplaceOutcome::Done;
        }
        folders.insert(folderPath);
    }
    // Each folder once, after every rename into it.
    for (const std::string& path : folders) {
        const TFd folder(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        allDone &= folder.Valid() && Flush(folder.Get());
    }
    if (allDone && !written.empty()) Reach(TReplaceStep::FolderFlushed);
    return allDone;
}

void AtomicFileTesting::SetStepHook(void (*hook)(TReplaceStep)) { stepHook = hook; }

void AtomicFileTesting::SetUnnamedTemporaries(bool allowed) { unnamedAllowed = allowed; }
