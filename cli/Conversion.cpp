/*
 * Holds the file-facing steps of a conversion: loading a picture into a turned frame, choosing
 * where its COE goes, and reading a COE text back. The three functions share no state and report
 * failure by throwing.
 */
#include "cli/Conversion.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "cli/Arguments.h"
#include "core/CoeWriter.h"
#include "core/Conversion.h"
#include "core/Exception.h"
#include "platform/graphics/Picture.h"

namespace {

// Comments may make a COE file longer than our 1728 bytes, but never by this much.
constexpr std::size_t kLargestCoeFile = 16 * 1024 * 1024;

// Compares device and inode, so links and different spellings of one file match. A path that can't
// be asked, such as an output not yet created, counts as different.
bool SameFile(const std::string& first, const std::string& second) {
    struct stat a {
    }, b{};
    return stat(first.c_str(), &a) == 0 && stat(second.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

struct TFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

TMonoFrame TurnedFrameOf(const std::string& picturePath) {
    // The conversion reads no pixel beyond these, so the reader needn't decode them.
    const TLoadOptions onlyTheFrame{TMonoFrame::kWidth, TMonoFrame::kHeight};
    const std::unique_ptr<TGraphic> graphic = LoadGraphicFromFile(picturePath, onlyTheFrame);
    auto* bitmap = dynamic_cast<TBitmap*>(graphic.get());
    // The cast gives null for a graphic of another kind, which is refused here before its canvas
    // is touched.
    if (!bitmap) throw EInvalidOperation(std::string(kCanvasNeedsBitmapMessage));
    return ConvertedFrame(bitmap->Canvas().Colours());
}

std::string OutputPathOf(const std::string& picturePath, const std::optional<std::string>& output) {
    if (!output) return TCoeWriter::OutputPathFor(picturePath);
    if (SameFile(picturePath, *output)) {
        throw EFCreateError("the output " + *output +
                            " is the picture itself; it is left as it is");
    }
    return *output;
}

std::string ReadCoeFile(const std::string& path) {
    const bool standardInput = path == kStandardStream;
    // For standard input this stays null, so the closer never runs on stdin, which isn't ours to
    // close.
    std::unique_ptr<std::FILE, TFileCloser> opened(standardInput ? nullptr
                                                                 : std::fopen(path.c_str(), "rb"));
    std::FILE* file = standardInput ? stdin : opened.get();
    struct stat status {};
    // On Linux fopen can open a folder for reading and only the read fails, so folders are caught
    // here and get the open message.
    const bool folder = file && fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode);
    if (!file || folder) throw EFOpenError(FormatMessage(kFileOpenMessage, path));

    std::string text;
    char chunk[64 * 1024];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        text.append(chunk, got);
        // Checked after each chunk, so the text grows past the limit by at most one 64 KiB chunk
        // before it is refused.
        if (text.size() > kLargestCoeFile) {
            throw EReadError("more than 16 MiB: too large for a COE file of a 128x32 display");
        }
    }
    // fread returns 0 both at the end and on an error; without this a partly read file would pass
    // as complete.
    if (std::ferror(file)) throw EReadError(std::string(kStreamReadMessage));
    return text;
}
