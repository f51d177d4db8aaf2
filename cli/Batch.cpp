#include "cli/Batch.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/AtomicFile.h"

namespace {

constexpr unsigned kMostWorkers = 1024;
constexpr unsigned kMostDefaultWorkers = 8;
// Jobs whose records wait in a worker for one shared flush of the folders they wrote into.
constexpr std::size_t kHeldJobs = 32;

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
void Record(std::size_t index, const std::function<bool(std::size_t)>& job, std::string& into) {
    std::string record;
    gRecord = &record;
    try {
        record += job(index) ? kSucceeded : kFailed;
    } catch (...) {
        gRecord = nullptr;
        throw;
    }
    gRecord = nullptr;
    into += record;
}

// Worker `first` of `step`: jobs first, first + step, ... Never returns. Records are passed on
// only after the folders their files went into are flushed, so no path is printed before its
// file is safe on the disk; should that flush fail, those jobs run again, each with its own
// flush, and report what they find. A job that throws or crashes ends the worker with the
// records before it passed on; the batch runs that job again itself and meets the same end.
[[noreturn]] void RunWorker(std::size_t first, std::size_t step, std::size_t count, int pipe,
                            const std::function<bool(std::size_t)>& job) {
    std::vector<std::size_t> held;
    std::string records;
    const auto passOn = [&] {
        if (!FlushHeldFolders()) {
            HoldFolderFlushes(false);
            records.clear();
            for (const std::size_t index : held) Record(index, job, records);
            HoldFolderFlushes(true);
        }
        if (!WriteAll(pipe, records)) _exit(1);
        records.clear();
        held.clear();
    };
    HoldFolderFlushes(true);
    for (std::size_t index = first; index < count; index += step) {
        try {
            Record(index, job, records);
        } catch (...) {
            passOn();
            _exit(1);
        }
        held.push_back(index);
        if (held.size() == kHeldJobs) passOn();
    }
    passOn();
    _exit(0);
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
    TWorkers(std::size_t wanted, std::size_t count, const std::function<bool(std::size_t)>& job) {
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
            workers_.push_back({pid, ends[0], TPipeReader(ends[0]), true});
        }
        // The jobs are dealt out by the number of workers asked for.
        if (workers_.size() < wanted) Stop();
    }
    ~TWorkers() { Stop(); }
    TWorkers(const TWorkers&) = delete;
    TWorkers& operator=(const TWorkers&) = delete;

    bool Started() const { return !workers_.empty(); }

    // Passes job `index`'s record on to the streams and tells how it ended; runs the job here
    // instead when its worker has ended before it.
    bool Pass(std::size_t index, const std::function<bool(std::size_t)>& job) {
        TWorker& worker = workers_[index % workers_.size()];
        if (worker.alive) {
            if (const std::optional<bool> succeeded = Replay(worker.reader)) return *succeeded;
            worker.alive = false;
        }
        return job(index);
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
        bool alive;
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

bool RunInTurn(std::size_t count, const std::function<bool(std::size_t)>& job) {
    bool allSucceeded = true;
    for (std::size_t index = 0; index < count; ++index) allSucceeded &= job(index);
    return allSucceeded;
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

bool RunInOrder(std::size_t count, std::optional<unsigned> workerCount,
                const std::function<bool(std::size_t)>& job) {
    // Asking the system for its processors costs a one-picture run more than the answer is worth.
    if (count <= 1) return RunInTurn(count, job);
    const std::size_t wanted =
        std::min<std::size_t>(workerCount ? *workerCount : DefaultWorkers(), count);
    if (wanted <= 1) return RunInTurn(count, job);
    TWorkers workers(wanted, count, job);
    if (!workers.Started()) return RunInTurn(count, job);
    bool allSucceeded = true;
    for (std::size_t index = 0; index < count; ++index) allSucceeded &= workers.Pass(index, job);
    workers.Finish();
    return allSucceeded;
}

unsigned DefaultWorkers() {
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    return static_cast<unsigned>(std::clamp<long>(processors, 1, kMostDefaultWorkers));
}

std::optional<unsigned> WorkersNamed(std::string_view text) {
    unsigned value = 0;
    if (text.empty() || text.size() > 4) return std::nullopt;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value < 1 || value > kMostWorkers) return std::nullopt;
    return value;
}
