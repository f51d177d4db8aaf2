#pragma once

#include <string>
#include <string_view>

// Replacing a file so that its path names the old complete file or the new complete one at every
// moment, whatever happens meanwhile: a kill leaves no temporary behind that outlasts the next
// write into the folder, and once the call returns the new file survives a power loss.
//
// The new file is written unnamed (O_TMPFILE) and flushed; under the folder's lock it takes one
// fixed hidden name and is renamed over the target, so a kill between the two leaves a name that
// the next writer into the folder (who then holds the lock) knows to be stale. Folders whose file
// system has no unnamed files get a named temporary ".oledcoe-<pid>-<serial>.tmp" instead; those
// of processes that no longer run are swept on the first write into the folder.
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

TReplaceOutcome ReplaceWhole(const std::string& path, std::string_view contents);

// Writes all of data to the descriptor, going on after signals; false when a write fails.
bool WriteAll(int fd, std::string_view data);

// For a batch that reports a file as written only after its folder is flushed: while held, a
// replacement leaves its folder flush to FlushHeldFolders(), so that many renames into a folder
// share one flush. Holding is for the whole process.
void HoldFolderFlushes(bool hold);
// Flushes every folder replaced into since the last call; false when any of them failed, and the
// files replaced into it since then are not known to be on the disk.
bool FlushHeldFolders();

// The steps of a replacement, for tests that stop a writer at each one.
enum class TReplaceStep { Opened, Written, Flushed, Named, Renamed, FolderFlushed };

namespace AtomicFileTesting {
// Called at every step reached; nullptr (the default) for none.
void SetStepHook(void (*hook)(TReplaceStep));
// false: take the named-temporary road, as on a file system without unnamed files.
void SetUnnamedTemporaries(bool allowed);
}  // namespace AtomicFileTesting
