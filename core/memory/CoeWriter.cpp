#include "core/memory/CoeWriter.h"

#include <cerrno>
#include <cstring>

#include "core/AtomicFile.h"
#include "core/Exception.h"
#include "core/ReplaceFile.h"

namespace {

constexpr std::string_view kRadixLine = "memory_initialization_radix=16;\r\n";
constexpr std::string_view kVectorLine = "memory_initialization_vector=\r\n";
constexpr char kHexDigits[] = "0123456789abcdef";

// The system's reason goes along for the command line's report.
[[noreturn]] void FailCreate(const std::string& path, int error) {
    ThrowFCreateError(path, error ? std::strerror(error) : "");
}

[[noreturn]] void FailWrite(const std::string& path, int error) {
    ThrowWriteError(path, error ? std::strerror(error) : "");
}

}  // namespace

std::string TCoeWriter::OutputPathFor(std::string_view sourcePath, const TPathRule& rule) {
    return ChangeFileExt(sourcePath, ".coe", rule);
}

std::string TCoeWriter::Text(const TBandBytes& bytes) {
    std::string text;
    text.reserve(kFileSize);
    text += kRadixLine;
    text += kVectorLine;
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        text += kHexDigits[bytes[n] >> 4];
        text += kHexDigits[bytes[n] & 0x0F];
        text += n + 1 == bytes.size() ? ';' : ',';
        if (n % 8 == 7) text += "\r\n";
    }
    return text;
}

void ReplaceFile(const std::string& outputPath, std::string_view contents) {
    errno = 0;
    const TReplaceOutcome outcome = ReplaceWhole(outputPath, contents);
    const int error = errno;
    switch (outcome) {
        case TReplaceOutcome::Done:
            return;
        case TReplaceOutcome::CannotCreate:
            FailCreate(outputPath, error);
        case TReplaceOutcome::CannotWrite:
            FailWrite(outputPath, error ? error : EIO);
    }
}

void TCoeWriter::Write(const std::string& outputPath, const TBandBytes& bytes) {
    ReplaceFile(outputPath, Text(bytes));
}
