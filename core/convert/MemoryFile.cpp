/*
 * Reads a whole memory file into one string: the path version opens the file and hands it to the
 * stream version, which leaves closing to its caller.
 */
#include "core/convert/MemoryFile.h"

#include <memory>

#include "core/Exception.h"
#include "platform/files/Files.h"

namespace {

struct TFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::string ReadMemoryFileText(std::FILE* stream) {
    std::string text;
    char chunk[64 * 1024];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, stream)) > 0) {
        text.append(chunk, got);
        if (text.size() > kLargestMemoryFile) ThrowReadError({}, TMessage::MemoryFileTooLarge);
    }
    if (std::ferror(stream)) ThrowReadError();
    return text;
}

std::string ReadMemoryFileText(const std::string& path) {
    // Some systems let a folder be opened for reading and fail only at the read, so it is ruled
    // out first.
    const bool folder = StatusOf(path).kind == TFileKind::Folder;
    std::unique_ptr<std::FILE, TFileCloser> file(folder ? nullptr : OpenFile(path, "rb"));
    if (!file) ThrowFOpenError(path);
    return ReadMemoryFileText(file.get());
}
