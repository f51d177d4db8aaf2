// Files replaced whole, as oled2coe and the window write them: the path names the old complete
// file or the new complete one at every moment, and once a replacement is done (or settled) the
// new file survives a power loss. A session may hold many replacements unflushed and then settle
// them together, so that files and their folders share flushes (what a batch does):
//
//   oledcoe::WriterSession session(oledcoe::WriterSession::Flushes::Held);
//   for (const auto& [path, text] : files) session.Write(path, text);
//   if (!session.Settle().Done()) ...  // session.Placed(): which of them are in place
//
// A replaced file keeps its mode, and its owner and group where the user may set them; a symbolic
// link is written through; a file without any write permission bit is left alone.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "oledcoe/oledcoe.h"

OLEDCOE_BEGIN_NAMESPACE

struct WriteResult {
    enum class Outcome {
        Done,
        // Nothing was touched: no such folder, no permission, a dangling or looping link, or a
        // target that is no plain file or has no write permission bit.
        CannotCreate,
        // Writing, flushing or renaming failed; the old file is as it was unless the folder flush
        // failed.
        CannotWrite,
    };
    Outcome outcome = Outcome::Done;
    int error = 0;  // the system's reason as an errno value when there is one, else 0

    bool Done() const { return outcome == Outcome::Done; }
    // A failure that may pass once fewer files are held open or unflushed: no space, no quota, no
    // descriptors, no memory.
    OLEDCOE_API bool ShortOfResources() const;
};

// The replacements of one process, or of one batch worker.
class OLEDCOE_API WriterSession {
public:
    // Each: every file is in place and on the disk when Replace is done. Held: its contents are
    // written, and Settle() decides.
    enum class Flushes { Each, Held };

    explicit WriterSession(Flushes flushes = Flushes::Each);
    // Whatever is still held is dropped: those targets keep their old files.
    ~WriterSession();
    WriterSession(const WriterSession&) = delete;
    WriterSession& operator=(const WriterSession&) = delete;

    WriteResult Replace(const std::string& path, std::string_view contents);
    // Flushes the held files, renames each over its target and flushes their folders once each.
    // Done when all of that succeeded; otherwise the first failure. Nothing is held afterwards.
    WriteResult Settle();
    // For each file the last Settle() held, in the order they were replaced: whether its target
    // now names the new file. Every other target keeps its old file.
    const std::vector<bool>& Placed() const;
    std::size_t Held() const;
    // Replacements and settlements of this session that failed short of resources so far.
    std::size_t ShortFaults() const;

    // Replace() that throws: Error with ErrorCode::FileCreate when the file can't be made,
    // ErrorCode::FileWrite when writing, flushing or renaming fails, what() as oled2coe says it
    // (in the catalogue's language, the system's reason in brackets). A held session throws only
    // for what fails before the file is written.
    void Write(const std::string& path, std::string_view contents);

private:
    struct Rooms;
    std::unique_ptr<Rooms> rooms_;
};

// For each path, the first one before it that names the same file, if any: the same name in the
// same folder, however the folder is spelt or linked to (a link to a file is the file it names).
// An empty path names none.
OLEDCOE_API std::vector<std::optional<std::size_t>> EarlierSameFiles(
    const std::vector<std::string>& paths);

// WriterSession::Write alone and at once.
OLEDCOE_API void WriteFile(const std::string& path, std::string_view contents);

OLEDCOE_END_NAMESPACE
