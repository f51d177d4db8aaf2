/*
 * Reads a file into a string sized beforehand by the caller.
 */
#include "platform/files/Files.h"

#include <memory>

std::optional<std::string> ReadWholeFile(const std::string& path, std::uint64_t size) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenFile(path, "rb"), std::fclose);
    if (!file) return std::nullopt;
    std::string text(static_cast<std::size_t>(size), '\0');
    // A file shorter than `size` gives nothing; a longer one is cut there.
    if (std::fread(text.data(), 1, text.size(), file.get()) != text.size()) return std::nullopt;
    return text;
}
