#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "cli/BatchRecords.h"
#include "platform/files/FileReplacement.h"

// The workers of a batch on POSIX systems are processes.

namespace {

// Descriptors a job needs besides the held files and their folders: the standard streams, the
// pipe, a picture, a catalogue.
constexpr rlim_t kOtherDescriptors = 12;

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

}  // namespace

// Held files and their folders, each a descriptor, within the limit on open files.
std::size_t MostHeldFiles() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kHeldJobs;
    if (limit.rlim_cur <= kOtherDescriptors + 2) return 0;
    return std::min<rlim_t>(kHeldJobs, (limit.rlim_cur - kOtherDescriptors) / 2);
}

bool RunOnWorkers(std::size_t wanted, std::size_t count, const TBatchJob& job) {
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
