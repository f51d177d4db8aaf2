#include "cli/Batch.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/Arguments.h"

namespace {

constexpr unsigned kMostWorkers = 1024;
constexpr unsigned kMostDefaultWorkers = 8;

// A worker's record of one job on its pipe: entries of a kind byte, a 32-bit length and the
// text, then one end byte; an exception's end byte is followed by its message's length and text.
constexpr char kOut = 'o';
constexpr char kErr = 'e';
constexpr char kSucceeded = 'T';
constexpr char kFailed = 'F';
constexpr char kThrew = 'X';

// The record of the job this worker runs, or nullptr outside a worker.
std::string* gRecord = nullptr;

void AppendText(std::string& record, std::string_view text) {
    const auto length = static_cast<std::uint32_t>(text.size());
    record.append(reinterpret_cast<const char*>(&length), sizeof length);
    record += text;
}

void AppendEntry(std::string& record, char kind, std::string_view text) {
    record += kind;
    AppendText(record, text);
}

void WriteOut(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void WriteErr(std::string_view line) {
    std::fflush(stdout);
    std::fwrite(line.data(), 1, line.size(), stderr);
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = write(fd, data.data(), data.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Worker `first` of `step`: jobs first, first + step, ... Never returns.
[[noreturn]] void RunWorker(std::size_t first, std::size_t step, std::size_t count, int pipe,
                            const std::function<bool(std::size_t)>& job) {
    std::string record;
    for (std::size_t index = first; index < count; index += step) {
        record.clear();
        gRecord = &record;
        char end = kFailed;
        std::string message;
        try {
            end = job(index) ? kSucceeded : kFailed;
        } catch (const std::exception& error) {
            end = kThrew;
            message = error.what();
        }
        gRecord = nullptr;
        record += end;
        if (end == kThrew) AppendText(record, message);
        if (!WriteAll(pipe, record) || end == kThrew) _exit(1);
    }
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
    bool ReadEntry(std::string& text) {
        std::uint32_t length = 0;
        if (!Read(&length, sizeof length)) return false;
        text.resize(length);
        return Read(text.data(), length);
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

struct TWorker {
    pid_t pid;
    int pipe;
};

// Starts up to `wanted` workers; fewer if the system refuses more processes.
std::vector<TWorker> StartWorkers(std::size_t wanted, std::size_t count,
                                  const std::function<bool(std::size_t)>& job) {
    // What was printed before must not be printed again by a worker's copy of the buffers.
    std::fflush(stdout);
    std::fflush(stderr);
    std::vector<TWorker> workers;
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
            for (const TWorker& earlier : workers) close(earlier.pipe);
            close(ends[0]);
            RunWorker(k, wanted, count, ends[1], job);
        }
        close(ends[1]);
        workers.push_back({pid, ends[0]});
    }
    if (workers.size() < wanted) {
        // The jobs are dealt out by the number of workers asked for: without all of them, begin
        // again on this process alone.
        for (const TWorker& worker : workers) {
            kill(worker.pid, SIGKILL);
            close(worker.pipe);
            waitpid(worker.pid, nullptr, 0);
        }
        workers.clear();
    }
    return workers;
}

void StopWorkers(const std::vector<TWorker>& workers) {
    for (const TWorker& worker : workers) kill(worker.pid, SIGKILL);
}

// The signal that ended a worker, or 0.
int WaitForWorkers(const std::vector<TWorker>& workers, pid_t first) {
    int signalled = 0;
    for (const TWorker& worker : workers) {
        close(worker.pipe);
        int status = 0;
        while (waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (worker.pid == first && WIFSIGNALED(status)) signalled = WTERMSIG(status);
    }
    return signalled;
}

// Passes one job's record on to the streams; its end byte, or 0 when the worker died first.
char Replay(TPipeReader& reader, std::string& message) {
    for (std::string text;;) {
        char kind = 0;
        if (!reader.Read(&kind, 1)) return 0;
        if (kind == kOut || kind == kErr) {
            if (!reader.ReadEntry(text)) return 0;
            kind == kOut ? WriteOut(text) : WriteErr(text);
            continue;
        }
        if (kind == kThrew && !reader.ReadEntry(message)) return 0;
        return kind;
    }
}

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

bool RunInOrder(std::size_t count, unsigned workerCount,
                const std::function<bool(std::size_t)>& job) {
    const std::size_t wanted = std::min<std::size_t>(workerCount, count);
    if (wanted <= 1) return RunInTurn(count, job);
    const std::vector<TWorker> workers = StartWorkers(wanted, count, job);
    if (workers.empty()) return RunInTurn(count, job);

    std::vector<TPipeReader> readers;
    for (const TWorker& worker : workers) readers.emplace_back(worker.pipe);
    bool allSucceeded = true;
    for (std::size_t index = 0; index < count; ++index) {
        const std::size_t w = index % workers.size();
        std::string message;
        const char end = Replay(readers[w], message);
        if (end == kSucceeded || end == kFailed) {
            allSucceeded &= end == kSucceeded;
            continue;
        }
        StopWorkers(workers);
        const int signal = WaitForWorkers(workers, workers[w].pid);
        if (end == kThrew) throw std::runtime_error(message);
        std::fflush(stdout);
        if (signal != 0) {
            ::signal(signal, SIG_DFL);
            raise(signal);
        }
        throw std::runtime_error("a worker ended before its job");
    }
    WaitForWorkers(workers, 0);
    return allSucceeded;
}

unsigned DefaultWorkers() {
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    return static_cast<unsigned>(std::clamp<long>(processors, 1, kMostDefaultWorkers));
}

unsigned ParseWorkers(std::string_view text) {
    unsigned value = 0;
    bool valid = !text.empty() && text.size() <= 4;
    for (const char c : text) {
        if (c < '0' || c > '9') valid = false;
        if (valid) value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (!valid || value < 1 || value > kMostWorkers)
        throw EUsageError("invalid number of jobs '" + std::string(text) +
                          "': -j takes a whole number from 1 to 1024");
    return value;
}
