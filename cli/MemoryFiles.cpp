#include "cli/MemoryFiles.h"

#include <cstdio>
#include <memory>

#include "cli/Localisation.h"
#include "core/Exception.h"
#include "core/PathRule.h"
#include "core/convert/Arguments.h"
#include "core/memory/CoeWriter.h"
#include "platform/files/Files.h"

namespace {

// The largest memory written as text with comments stays well below this.
constexpr std::size_t kLargestMemoryFile = std::size_t{512} << 20;

bool SameFile(const std::string& first, const std::string& second) {
    const std::optional<TFileIdentity> a = IdentityOf(first);
    return a && a == IdentityOf(second);
}

struct TFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::string OutputPathOf(const std::string& picturePath, const std::optional<std::string>& output,
                         TFormat format) {
    if (!output) {
        if (format == TFormat::Coe) return TCoeWriter::OutputPathFor(picturePath);
        return ChangeFileExt(picturePath, ExtensionOf(format));
    }
    if (SameFile(picturePath, *output)) {
        throw EFCreateError(
            FormatMessage(Tr("the output %s is the picture itself; it is left as it is"), *output));
    }
    return *output;
}

std::string ReadMemoryFile(const std::string& path) {
    const bool standardInput = path == kStandardStream;
    const bool folder = !standardInput && StatusOf(path).kind == TFileKind::Folder;
    std::unique_ptr<std::FILE, TFileCloser> opened(standardInput || folder ? nullptr
                                                                           : OpenFile(path, "rb"));
    std::FILE* file = standardInput ? stdin : opened.get();
    if (!file) ThrowFOpenError(path);

    std::string text;
    char chunk[64 * 1024];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        text.append(chunk, got);
        if (text.size() > kLargestMemoryFile) ThrowReadError({}, TMessage::MemoryFileTooLarge);
    }
    if (std::ferror(file)) ThrowReadError();
    return text;
}
