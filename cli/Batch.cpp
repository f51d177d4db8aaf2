#include "cli/Batch.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "cli/BatchRecords.h"
#include "platform/files/FileReplacement.h"
#include "platform/files/Files.h"
#include "platform/process/Process.h"

namespace {

constexpr unsigned kMostWorkers = 1024;
constexpr unsigned kMostDefaultWorkers = 8;

// The record of the job this worker runs, or nullptr outside a worker.
std::string* gRecord = nullptr;

void AppendEntry(std::string& record, char kind, std::string_view text) {
    const auto length = static_cast<std::uint32_t>(text.size());
    record += kind;
    record.append(reinterpret_cast<const char*>(&length), sizeof length);
    record += text;
}

}  // namespace

void WriteOut(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void WriteErr(std::string_view line) {
    std::fflush(stdout);
    std::fwrite(line.data(), 1, line.size(), stderr);
}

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

bool RunInTurn(std::size_t first, std::size_t count, const TBatchJob& job) {
    TReplacementSession session;
    bool allSucceeded = true;
    for (std::size_t index = first; index < count; ++index) allSucceeded &= job(index, session);
    return allSucceeded;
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
    if (wanted <= 1) return RunInTurn(0, count, job);
    return RunOnWorkers(wanted, count, job);
}

std::vector<std::optional<std::size_t>> EarlierSameFiles(const std::vector<std::string>& paths) {
    // A file is its folder (by its identity, so that every spelling and link of the folder meets)
    // and its name; the folders of a batch are few, and each is asked once.
    using TFileKey = std::tuple<TFileIdentity, std::string>;
    std::map<std::string, std::optional<TFileIdentity>> folders;
    std::map<TFileKey, std::size_t> first;
    std::vector<std::optional<std::size_t>> earlier(paths.size());
    for (std::size_t i = 0; i < paths.size() && paths.size() > 1; ++i) {
        if (paths[i].empty()) continue;
        // A file that is a link is written through: it is the file it names.
        const std::string path = LinkResolved(paths[i]);
        const auto [folder, name] = FolderAndName(path);
        auto [at, added] = folders.try_emplace(folder);
        if (added) at->second = IdentityOf(folder);
        // A folder that can't be asked has only its spelling.
        const TFileKey key =
            at->second ? TFileKey{*at->second, name} : TFileKey{TFileIdentity{}, path};
        const auto [claim, claimed] = first.try_emplace(key, i);
        if (!claimed) earlier[i] = claim->second;
    }
    return earlier;
}

unsigned DefaultWorkers() { return std::clamp(ProcessorCount(), 1u, kMostDefaultWorkers); }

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
