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
#include <string_view>
#include <vector>

#include "cli/BatchRecords.h"
#include "oledcoe/files.h"

// The workers of a batch on POSIX systems are processes.

namespace {

// Descriptors a job needs besides the held files and their folders: the standard streams, the
// pipe, a picture, a catalogue.
constexpr rlim_t kOtherDescriptors = 12;

// A worker that gets it runs no further job: until it has set its handler it has run none.
constexpr int kWindDownSignal = SIGUSR2;

// Set when the batch asks its workers to finish the jobs they hold and end.
volatile sig_atomic_t gWindingDown = 0;

// All of `data` into the pipe, through interrupted and partial writes.
bool WrittenWhole(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = write(fd, data.data(), data.size());
        if (written < 0 && errno == EINTR) continue;
        if (written == 0) errno = EIO;
        if (written <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

void WindDown(int) { gWindingDown = 1; }

// Worker `first` of `step`, its records on the pipe. Never returns. Where it can't give the
// result one worker would, or is asked to wind down, it ends with the records of the jobs it put
// in place passed on, and the batch does the rest itself.
[[noreturn]] void RunWorker(std::size_t first, std::size_t step, std::size_t count, int pipe,
                            const TBatchJob& job) {
    struct sigaction action {};
    action.sa_handler = WindDown;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(kWindDownSignal, &action, nullptr);
    const auto toPipe = [pipe](const std::string& records) { return WrittenWhole(pipe, records); };
    const auto stopping = [] { return gWindingDown != 0; };
    _exit(RunHeld(first, step, count, job, toPipe, stopping) >= count ? 0 : 1);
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

    // Reads what is left on the pipe up to its end, so that its writer may end.
    void Drain() {
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(position_));
        buffer_.resize(filled_ - position_);
        position_ = 0;
        char chunk[1 << 14];
        for (ssize_t got; fd_ >= 0 && ((got = read(fd_, chunk, sizeof chunk)) > 0 ||
                                       (got < 0 && errno == EINTR));)
            if (got > 0) buffer_.insert(buffer_.end(), chunk, chunk + got);
        filled_ = buffer_.size();
        fd_ = -1;
    }

private:
    bool Fill() {
        if (fd_ < 0) return false;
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
    ~TWorkers() {
        if (!ended_) Stop();
    }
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

    // Asks every worker to end after the jobs it holds, keeps the records they pass on for
    // Pass(), and waits for them to end, so that nothing is held any more.
    void WindDown() {
        for (TWorker& worker : workers_) kill(worker.pid, kWindDownSignal);
        for (TWorker& worker : workers_) worker.reader.Drain();
        Finish();
    }

    // Waits for the workers to finish their last records.
    void Finish() {
        for (TWorker& worker : workers_) {
            close(worker.pipe);
            while (waitpid(worker.pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        ended_ = true;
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
    // Finished: only the records kept are left to pass on.
    bool ended_ = false;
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
            // The others may have put files of later jobs in place: their records are theirs to
            // give, and what they held is free once they end. This process does every job
            // whose record no worker gave, one at a time.
            workers.WindDown();
            oledcoe::WriterSession session;
            for (; index < count; ++index) {
                const std::optional<bool> kept = workers.Pass(index);
                allSucceeded &= kept ? *kept : job(index, session);
            }
            return allSucceeded;
        }
        allSucceeded &= *succeeded;
    }
    workers.Finish();
    return allSucceeded;
}
