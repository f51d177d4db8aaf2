#include "core/convert/MemoryFiles.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string_view>

#include "core/Exception.h"
#include "core/PathRule.h"
#include "core/PixelFormat.h"
#include "core/convert/Arguments.h"
#include "core/convert/Localisation.h"
#include "core/convert/MemoryFile.h"
#include "core/memory/CoeWriter.h"
#include "core/text/OptionWords.h"
#include "platform/files/Files.h"

namespace {

bool SameFile(const std::string& first, const std::string& second) {
    const std::optional<TFileIdentity> a = IdentityOf(first);
    return a && a == IdentityOf(second);
}

// Text as memory files are: no byte below a space but tab, line and page ends. A picture (or any
// binary file) fails this in its first bytes, and its bytes are better not quoted.
bool LooksLikeText(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\v' && byte != '\f' &&
               byte != '\r';
    });
}

struct TFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The text of a memory file, or of standard input for "-", a chunk at a time: where text is
// wanted, the first chunk that is not (a picture piped in, any binary file) is refused as it
// comes, not after up to the largest memory file of it.
std::string ReadMemoryText(const std::string& path, bool wantText) {
    std::unique_ptr<std::FILE, TFileCloser> file;
    std::FILE* stream = stdin;
    if (path != kStandardStream) {
        if (StatusOf(path).kind != TFileKind::Folder) file.reset(OpenFile(path, "rb"));
        if (!file) ThrowFOpenError(path);
        stream = file.get();
    }
    std::string text;
    char chunk[64 * 1024];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, stream)) > 0) {
        if (wantText && !LooksLikeText({chunk, got}))
            throw EReadError(Tr("not a text memory file"));
        text.append(chunk, got);
        if (text.size() > kLargestMemoryFile) ThrowReadError({}, TMessage::MemoryFileTooLarge);
    }
    if (std::ferror(stream)) ThrowReadError();
    return text;
}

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
    return path == kStandardStream ? ReadMemoryFileText(stdin) : ReadMemoryFileText(path);
}

std::vector<std::uint8_t> MemoryFileBytes(const std::string& path, const TArguments& arguments) {
    const TFormat format = ShownFormat(arguments, path);
    const std::string text = ReadMemoryText(path, format != TFormat::Bin);
    const std::vector<std::uint8_t> bytes =
        MemoryBytes(format, text, WordBits(arguments.packing.pixel));
    const TPacking& packing = arguments.packing;
    const std::size_t frameBytes = packing.FrameBytes();
    if (bytes.empty() || bytes.size() % frameBytes != 0) {
        const std::string words[] = {std::to_string(bytes.size()), std::to_string(frameBytes),
                                     std::to_string(packing.width) + "x" +
                                         std::to_string(packing.height) + ", " +
                                         std::string(kLayoutWords.WordOf(packing.layout))};
        throw EReadError(FormatMessage(Tr("holds %s bytes, not whole frames of %s (%s)"), words));
    }
    return bytes;
}
