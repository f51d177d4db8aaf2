#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cli/BatchRecords.h"
#include "oledcoe/files.h"

// The workers of a batch where the system has no fork are threads, each with a session of its
// own; their records come to the batch's thread through a channel each, in job order.

namespace {

// One worker's records, and whether it has ended.
class TChannel {
public:
    void Put(const std::string& records) {
        const std::lock_guard lock(mutex_);
        buffer_ += records;
        ready_.notify_one();
    }

    void End() {
        const std::lock_guard lock(mutex_);
        ended_ = true;
        ready_.notify_one();
    }

    // Passes the next job's record on to the streams and tells how it ended; nothing when the
    // worker ended before it.
    std::optional<bool> Replay() {
        for (;;) {
            const std::string kinds = Bytes(1);
            if (kinds.empty()) return std::nullopt;
            const char kind = kinds[0];
            if (kind == kSucceeded || kind == kFailed) return kind == kSucceeded;
            std::string length = Bytes(sizeof(std::uint32_t));
            if (length.size() != sizeof(std::uint32_t)) return std::nullopt;
            std::uint32_t size = 0;
            std::memcpy(&size, length.data(), sizeof size);
            const std::string text = Bytes(size);
            if (text.size() != size) return std::nullopt;
            kind == kOut ? WriteOut(text) : WriteErr(text);
        }
    }

private:
    std::string Bytes(std::size_t count) {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return ended_ || buffer_.size() - position_ >= count; });
        const std::size_t now = std::min(count, buffer_.size() - position_);
        std::string taken = buffer_.substr(position_, now);
        position_ += now;
        if (position_ == buffer_.size()) buffer_.clear(), position_ = 0;
        return taken;
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::string buffer_;
    std::size_t position_ = 0;
    bool ended_ = false;
};

}  // namespace

bool RunOnWorkers(std::size_t wanted, std::size_t count, const TBatchJob& job) {
    // A stopped batch's workers run no further job; they pass on the jobs they hold and end.
    std::atomic<bool> stopping = false;
    std::vector<TChannel> channels(wanted);
    std::vector<std::thread> workers;
    workers.reserve(wanted);
    for (std::size_t k = 0; k < wanted; ++k) {
        workers.emplace_back([&, k] {
            TChannel& channel = channels[k];
            RunHeld(
                k, wanted, count, job,
                [&](const std::string& records) {
                    channel.Put(records);
                    return true;
                },
                [&] { return stopping.load(); });
            channel.End();
        });
    }
    const auto stop = [&] {
        stopping = true;
        for (std::thread& worker : workers) worker.join();
    };
    bool allSucceeded = true;
    for (std::size_t index = 0; index < count; ++index) {
        const std::optional<bool> succeeded = channels[index % wanted].Replay();
        if (!succeeded) {
            // The others may have put files of later jobs in place: their records are theirs to
            // give. This thread does every job whose record no worker gave, one at a time.
            stop();
            oledcoe::WriterSession session;
            for (; index < count; ++index) {
                const std::optional<bool> kept = channels[index % wanted].Replay();
                allSucceeded &= kept ? *kept : job(index, session);
            }
            return allSucceeded;
        }
        allSucceeded &= *succeeded;
    }
    stop();
    return allSucceeded;
}

// Handles have no small limit here.
std::size_t MostHeldFiles() { return kHeldJobs; }
