#include "cli/Batch.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cli/BatchRecords.h"
#include "oledcoe/files.h"

namespace {

constexpr unsigned kMostDefaultWorkers = 8;

// The record of the job this worker (a process, or a thread) runs, or nullptr outside one.
thread_local std::string* gRecord = nullptr;

void AppendEntry(std::string& record, char kind, std::string_view text) {
    const auto length = static_cast<std::uint32_t>(text.size());
    record += kind;
    record.append(reinterpret_cast<const char*>(&length), sizeof length);
    record += text;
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

}  // namespace

void WriteOut(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void WriteErr(std::string_view line) {
    std::fflush(stdout);
    std::fwrite(line.data(), 1, line.size(), stderr);
}

bool Record(std::size_t index, const TBatchJob& job, oledcoe::WriterSession& session,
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

std::size_t RunHeld(std::size_t first, std::size_t step, std::size_t count, const TBatchJob& job,
                    const std::function<bool(const std::string&)>& deliver,
                    const std::function<bool()>& stopping) {
    oledcoe::WriterSession session(oledcoe::WriterSession::Flushes::Held);
    const std::size_t mostHeld = MostHeldFiles();
    struct THeldJob {
        std::size_t index;
        std::string record;
        // Its files among the session's held ones, and whether it is to be run again anyway.
        std::size_t files;
        bool again;
    };
    std::vector<THeldJob> group;
    std::size_t undelivered = first;
    // Settles the group's files. A job whose files are all in place keeps its record; any other
    // is run again alone, each file flushed as it is written, so that what it prints is what
    // became of its files. The records go out in job order; false when a job threw, fell short
    // alone, or the delivery failed: `undelivered` then names the first job not delivered, and
    // none from it on has a file of this group in place unless it was delivered.
    const auto passOn = [&] {
        session.Settle();
        const std::vector<bool> placed = session.Placed();
        std::string records;
        std::size_t file = 0;
        std::size_t next = undelivered;
        bool whole = true;
        for (THeldJob& held : group) {
            bool inPlace = !held.again;
            for (std::size_t k = 0; k < held.files; ++k) inPlace &= placed[file + k];
            file += held.files;
            if (!inPlace) {
                held.record.clear();
                oledcoe::WriterSession alone;
                bool succeeded = false;
                try {
                    succeeded = Record(held.index, job, alone, held.record);
                } catch (...) {
                    whole = false;
                    break;
                }
                // Short of what others may hold, the last job's record waits for a try once
                // they hold nothing.
                if (!succeeded && alone.ShortFaults() > 0 && &held == &group.back()) {
                    whole = false;
                    break;
                }
            }
            records += held.record;
            next = held.index + step;
        }
        group.clear();
        if (!records.empty() && !deliver(records)) return false;
        undelivered = next;
        return whole;
    };
    for (std::size_t index = first; index < count; index += step) {
        if (stopping && stopping()) break;
        std::string record;
        const std::size_t shortBefore = session.ShortFaults();
        const std::size_t heldBefore = session.Held();
        bool succeeded = false;
        try {
            succeeded = Record(index, job, session, record);
        } catch (...) {
            passOn();
            return undelivered;
        }
        // A job that failed while files were held may have failed for want of what they hold.
        const bool again = !succeeded && (!group.empty() || session.ShortFaults() != shortBefore);
        group.push_back({index, std::move(record), session.Held() - heldBefore, again});
        if ((again || group.size() == kHeldJobs || session.Held() >= mostHeld) && !passOn())
            return undelivered;
    }
    passOn();
    return std::min(undelivered, count);
}

bool RunInTurn(std::size_t first, std::size_t count, const TBatchJob& job) {
    oledcoe::WriterSession session;
    bool allSucceeded = true;
    for (std::size_t index = first; index < count; ++index) allSucceeded &= job(index, session);
    return allSucceeded;
}

bool RunHeldHere(std::size_t count, const TBatchJob& job) {
    bool allSucceeded = true;
    const std::size_t stopped = RunHeld(0, 1, count, job, [&](const std::string& records) {
        allSucceeded &= ReplayRecords(records);
        return true;
    });
    return (stopped >= count || RunInTurn(stopped, count, job)) && allSucceeded;
}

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
    return RunOnWorkers(wanted, count, job);
}

unsigned DefaultWorkers() {
    return std::clamp(std::thread::hardware_concurrency(), 1u, kMostDefaultWorkers);
}
