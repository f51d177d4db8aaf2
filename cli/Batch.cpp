#include "cli/Batch.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/files/FileReplacement.h"

namespace {

constexpr unsigned kMostDefaultWorkers = 8;
// Jobs whose records wait in a worker for one shared flush of the folders they wrote into.
constexpr std::size_t kHeldJobs = 32;
// Descriptors a job needs besides the held files and their folders: the standard streams, the
// pipe, a picture, a catalogue.
constexpr rlim_t kOtherDescriptors = 12;

// A worker's record of one job on its pipe: entries of a kind byte, a 32-bit length and the
// text, then an end byte.
constexpr char kOut = 'o';
constexpr char kErr = 'e';
constexpr char kSucceeded = 'T';
constexpr char kFailed = 'F';

// The record of the job this worker runs, or nullptr outside a worker.
std::string* gRecord = nullptr;

void AppendEntry(std::string& record, char kind, std::string_view text) {
    const auto length = static_cast<std::uint32_t>(text.size());
    record += kind;
    record.append(reinterpret_cast<const char*>(&length), sizeof length);
    record += text;
}

void WriteOut(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void WriteErr(std::string_view line) {
    std::fflush(stdout);
    std::fwrite(line.data(), 1, line.size(), stderr);
}

// Runs the job with what it emits recorded; an exception leaves no record.
bool Record(std::size_t index, const TBatchJob& job, TReplacementSession& session,
            std::string& into) {
    std::string record;
    gRecord = &record;
    bool succeeded = false;
    try {
        succeeded = job(index, session);
    } catch (...) {
        gRecord = nullptr;
        throw;
    }
    gRecord = nullptr;
    record += succeeded ? kSucceeded : kFailed;
    into += record;
    return succeeded;
}

// Held files and their folders, each a descriptor, within the limit on open files.
std::size_t MostHeldFiles() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kHeldJobs;
    if (limit.rlim_cur <= kOtherDescriptors + 2) return 0;
    return std::min<rlim_t>(kHeldJobs, (limit.rlim_cur - kOtherDescriptors) / 2);
}

// Jobs first, first + step, ... with their files held: records are passed to `deliver` only once
// the files of their jobs are settled (flushed, renamed in, their folders flushed), so no path is
// printed before its file is safe on the disk. A job that failed while files were held, or short
// of resources, is run again with nothing held. Returns `count` when every record was delivered;
// else (a held group that can't be settled, a job short of what others may hold, a job that
// throws, a delivery that fails) the first job whose record was not, from which the batch is to
// be run one job at a time.
std::size_t RunHeld(std::size_t first, std::size_t step, std::size_t count, const TBatchJob& job,
                    const std::function<bool(const std::string&)>& deliver) {
    TReplacementSession session(TReplacementSession::TFlushes::Held);
    const std::size_t mostHeld = MostHeldFiles();
    std::string records;
    std::size_t heldJobs = 0;
    std::size_t undelivered = first;
    // The group's files settled and its records delivered, those of the jobs before `next`.
    const auto passOn = [&](std::size_t next) {
        const bool settled = session.Settle().Done();
        const bool delivered = settled && deliver(records);
        if (delivered) undelivered = next;
        records.clear();
        heldJobs = 0;
        return delivered;
    };
    for (std::size_t index = first; index < count; index += step) {
        std::string record;
        std::size_t shortBefore = session.ShortFaults();
        bool succeeded = false;
        try {
            succeeded = Record(index, job, session, record);
        } catch (...) {
            passOn(index);
            return undelivered;
        }
        if (!succeeded) {
            const bool mayBeHolding = heldJobs > 0 || session.ShortFaults() != shortBefore;
            if (!passOn(index)) return undelivered;
            if (mayBeHolding) {
                // What one job alone would make of it, unless it fell short of what others hold.
                record.clear();
                shortBefore = session.ShortFaults();
                try {
                    succeeded = Record(index, job, session, record);
                } catch (...) {
                    return undelivered;
                }
                if (!session.Settle().Done() ||
                    (!succeeded && session.ShortFaults() != shortBefore))
                    return undelivered;
            }
            if (!deliver(record)) return undelivered;
            undelivered = index + step;
            continue;
        }
        records += record;
        ++heldJobs;
        if ((heldJobs == kHeldJobs || session.Held() >= mostHeld) && !passOn(index + step))
            return undelivered;
    }
    passOn(count);
    return undelivered < count ? undelivered : count;
}

// Worker `first` of `step`, its records on the pipe. Never returns. Where it can't give the
// result one worker would, it ends with the records before that job passed on, and the batch
// does the rest itself.
[[noreturn]] void RunWorker(std::size_t first, std::size_t step, std::size_t count, int pipe,
                            const TBatchJob& job) {
    const auto toPipe = [pipe](const std::string& records) { return WriteAll(pipe, records); };
    _exit(RunHeld(first, step, count, job, toPipe) >= count ? 0 : 1);
}

class TPipeReader {
public:
    explicit TPipeReader(int fd) : fd_(fd) {}
    bool Read(void* into, std::size_t size) {
        auto* out = static_cast<char*>(into);
        while (size > 0) {
            if (position_ == filled_ && !Fill()) return false;
            const std::size_t now = std::min(size, filled_ - position_);
            std::memcpy(out, buffer_.data() + position_, now);
            position_ += now, out += now, size -= now;
        }
        return true;
    }

private:
    bool Fill() {
        ssize_t got;
        while ((got = read(fd_, buffer_.data(), buffer_.size())) < 0 && errno == EINTR) {
        }
        if (got <= 0) return false;
        position_ = 0;
        filled_ = static_cast<std::size_t>(got);
        return true;
    }
    int fd_;
    std::vector<char> buffer_ = std::vector<char>(1 << 16);
    std::size_t position_ = 0, filled_ = 0;
};

// The workers of one batch; whatever way the batch ends, none outlives it.
class TWorkers {
public:
    // Starts `wanted` workers, or none if the system refuses any of them.
    TWorkers(std::size_t wanted, std::size_t count, const TBatchJob& job) {
        // What was printed before must not be printed again from a worker's copy of the buffers.
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t parent = getpid();
        for (std::size_t k = 0; k < wanted; ++k) {
            int ends[2];
            if (pipe(ends) != 0) break;
            const pid_t pid = fork();
            if (pid < 0) {
                close(ends[0]);
                close(ends[1]);
                break;
            }
            if (pid == 0) {
                // A batch that ends by a signal takes its workers with it.
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                if (getppid() != parent) _exit(1);
                for (const TWorker& earlier : workers_) close(earlier.pipe);
                close(ends[0]);
                RunWorker(k, wanted, count, ends[1], job);
            }
            close(ends[1]);
            workers_.push_back({pid, ends[0], TPipeReader(ends[0])});
        }
        // The jobs are dealt out by the number of workers asked for.
        if (workers_.size() < wanted) Stop();
    }
    ~TWorkers() { Stop(); }
    TWorkers(const TWorkers&) = delete;
    TWorkers& operator=(const TWorkers&) = delete;

    bool Started() const { return !workers_.empty(); }

    // Passes job `index`'s record on to the streams and tells how it ended; nothing when its
    // worker ended before it.
    std::optional<bool> Pass(std::size_t index) {
        return Replay(workers_[index % workers_.size()].reader);
    }

    // Waits for every worker to end.
    void Stop() {
        for (TWorker& worker : workers_) {
            close(worker.pipe);
            kill(worker.pid, SIGKILL);
            while (waitpid(worker.pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        workers_.clear();
    }

    // Waits for the workers to finish their last records.
    void Finish() {
        for (TWorker& worker : workers_) {
            close(worker.pipe);
            while (waitpid(worker.pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        workers_.clear();
    }

private:
    struct TWorker {
        pid_t pid;
        int pipe;
        TPipeReader reader;
    };

    // One record passed on; nothing when the worker ended before it.
    static std::optional<bool> Replay(TPipeReader& reader) {
        std::string text;
        for (;;) {
            char kind = 0;
            if (!reader.Read(&kind, 1)) return std::nullopt;
            if (kind == kSucceeded || kind == kFailed) return kind == kSucceeded;
            std::uint32_t length = 0;
            if (!reader.Read(&length, sizeof length)) return std::nullopt;
            text.resize(length);
            if (!reader.Read(text.data(), length)) return std::nullopt;
            kind == kOut ? WriteOut(text) : WriteErr(text);
        }
    }

    std::vector<TWorker> workers_;
};

// Jobs from `first` on, each in turn, in this process.
bool RunInTurn(std::size_t first, std::size_t count, const TBatchJob& job) {
    TReplacementSession session;
    bool allSucceeded = true;
    for (std::size_t index = first; index < count; ++index) allSucceeded &= job(index, session);
    return allSucceeded;
}

// Passes records on to the streams; false when a job of them failed.
bool ReplayRecords(std::string_view records) {
    bool allSucceeded = true;
    while (!records.empty()) {
        const char kind = records.front();
        records.remove_prefix(1);
        if (kind == kSucceeded || kind == kFailed) {
            allSucceeded &= kind == kSucceeded;
            continue;
        }
        std::uint32_t length = 0;
        std::memcpy(&length, records.data(), sizeof length);
        records.remove_prefix(sizeof length);
        const std::string_view text = records.substr(0, length);
        kind == kOut ? WriteOut(text) : WriteErr(text);
        records.remove_prefix(length);
    }
    return allSucceeded;
}

// The jobs in this process with their flushes shared as a worker shares them; from a job it
// can't run so, one at a time.
bool RunHeldHere(std::size_t count, const TBatchJob& job) {
    bool allSucceeded = true;
    const std::size_t stopped = RunHeld(0, 1, count, job, [&](const std::string& records) {
        allSucceeded &= ReplayRecords(records);
        return true;
    });
    return (stopped >= count || RunInTurn(stopped, count, job)) && allSucceeded;
}

}  // namespace

void EmitOut(std::string_view text) {
    if (gRecord) return AppendEntry(*gRecord, kOut, text);
    WriteOut(text);
}

void EmitErr(std::string_view line) {
    if (gRecord) return AppendEntry(*gRecord, kErr, line);
    WriteErr(line);
}

bool RunInOrder(std::size_t count, std::optional<unsigned> workerCount, const TBatchJob& job) {
    // Asking the system for its processors costs a one-picture run more than the answer is worth.
    if (count <= 1) return RunInTurn(0, count, job);
    const std::size_t wanted =
        std::min<std::size_t>(workerCount ? *workerCount : DefaultWorkers(), count);
    if (wanted <= 1) return RunHeldHere(count, job);
    TWorkers workers(wanted, count, job);
    if (!workers.Started()) return RunInTurn(0, count, job);
    bool allSucceeded = true;
    for (std::size_t index = 0; index < count; ++index) {
        const std::optional<bool> succeeded = workers.Pass(index);
        if (!succeeded) {
            // What the workers hold goes with them; the first write into each folder clears what
            // they leave there.
            workers.Stop();
            return RunInTurn(index, count, job) && allSucceeded;
        }
        allSucceeded &= *succeeded;
    }
    workers.Finish();
    return allSucceeded;
}

std::vector<std::optional<std::size_t>> EarlierSameFiles(const std::vector<std::string>& paths) {
    // A file is its folder (by device and number, so that every spelling and link of the folder
    // meets) and its name; the folders of a batch are few, and each is asked once.
    using TFileKey = std::tuple<dev_t, ino_t, std::string>;
    std::map<std::string, std::optional<std::pair<dev_t, ino_t>>> folders;
    std::map<TFileKey, std::size_t> first;
    std::vector<std::optional<std::size_t>> earlier(paths.size());
    for (std::size_t i = 0; i < paths.size() && paths.size() > 1; ++i) {
        if (paths[i].empty()) continue;
        std::string path = paths[i];
        // A file that is a link is written through: it is the file it names.
        struct stat status {};
        if (lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
            if (char* resolved = realpath(path.c_str(), nullptr)) {
                path = resolved;
                std::free(resolved);
            }
        }
        const auto slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        auto [at, added] = folders.try_emplace(folder);
        if (added && stat(folder.c_str(), &status) == 0)
            at->second = std::pair(status.st_dev, status.st_ino);
        // A folder that can't be asked has only its spelling.
        const TFileKey key = at->second ? TFileKey{at->second->first, at->second->second, name}
                                        : TFileKey{0, 0, path};
        const auto [claim, claimed] = first.try_emplace(key, i);
        if (!claimed) earlier[i] = claim->second;
    }
    return earlier;
}

unsigned DefaultWorkers() {
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    return static_cast<unsigned>(std::clamp<long>(processors, 1, kMostDefaultWorkers));
}
