#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Replacing a file so that its path names the old complete file or the new complete one at every
// moment, whatever happens meanwhile: a kill leaves no temporary behind that outlasts the next
// write into the folder, and once the replacement is settled the new file survives a power loss.
// Each system's side says how it keeps that promise.
//
// The writer holds a lock on its temporary for as long as the temporary exists, and the system
// lets go of it when the writer dies, however it dies: the next write of the same file removes
// the temporaries that killed writers of it left, those it can lock, and no other; a write that
// finds no space removes those of every file in its folder.
//
// A replaced file keeps its mode, and its owner and group where we may set them. A symbolic link
// that resolves is written through and stays a link. A hard-linked file is replaced like any
// other: its other names keep the old contents.
enum class TReplaceOutcome {
    Done,
    // Nothing was touched: no such folder, no permission, a dangling or looping link, or a target
    // that is no plain file or has no write permission bit (the same rule for root).
    CannotCreate,
    // Writing, flushing or renaming failed; the old file is as it was unless the folder flush
    // failed.
    CannotWrite,
};

struct TReplaceResult {
    TReplaceOutcome outcome = TReplaceOutcome::Done;
    // The system's reason as an errno value when there is one, else 0.
    int error = 0;

    bool Done() const { return outcome == TReplaceOutcome::Done; }
};

// True for a failure that may pass once fewer files are held open or written and unflushed:
// no space, no quota, no descriptors, no memory.
bool ShortOfResources(const TReplaceResult& result);

// The replacements of one process, or of one batch worker. Holding, it leaves each new file
// written, but unflushed and not in place, until Settle(), so that many files and their folders
// share flushes.
class TReplacementSession {
public:
    enum class TFlushes { Each, Held };

    explicit TReplacementSession(TFlushes flushes = TFlushes::Each);
    // Whatever is still held is dropped: those targets keep their old files.
    ~TReplacementSession();
    TReplacementSession(const TReplacementSession&) = delete;
    TReplacementSession& operator=(const TReplacementSession&) = delete;

    // Each: the file is in place and on the disk when Done. Held: its contents are written, and
    // Settle() decides.
    TReplaceResult Replace(const std::string& path, std::string_view contents);

    // Flushes the held files, renames each over its target and flushes their folders once each.
    // Done when all of that succeeded; otherwise the first failure, and Placed() tells which of
    // the held files are in place. Nothing is held afterwards.
    TReplaceResult Settle();
    // For each file the last Settle() held, in the order they were replaced: whether its target
    // now names the new file (a failed folder flush leaves it in place, not yet surely on the
    // disk). Every other target keeps its old file.
    const std::vector<bool>& Placed() const { return placed_; }

    std::size_t Held() const;
    // Replacements and settlements of this session that failed short of resources so far (see
    // ShortOfResources).
    std::size_t ShortFaults() const { return shortFaults_; }

private:
    struct TFolder;
    struct TPending;

    TFolder* FolderAt(const std::string& path, TReplaceResult& result);
    bool SweptForSpace(TFolder& folder);
    void CloseIdleFolders();

    TReplaceResult Place(const std::string& path, std::string_view contents);
    TReplaceResult SettleAll();
    TReplaceResult Noted(TReplaceResult result);

    TFlushes flushes_;
    std::size_t shortFaults_ = 0;
    std::map<std::string, std::unique_ptr<TFolder>> folders_;
    // The folders open now; each replacement or settlement closes those without held files.
    std::vector<TFolder*> open_;
    std::vector<TPending> pending_;
    std::vector<bool> placed_;
};

// One replacement with its flushes, in a session of its own.
TReplaceResult ReplaceWhole(const std::string& path, std::string_view contents);

// Writes all of data to the descriptor, going on after signals; false when a write fails, with
// errno saying why.
bool WriteAll(int fd, std::string_view data);
