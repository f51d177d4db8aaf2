#include "core/memory/CoeWriter.h"

#include "core/ReplaceFile.h"

namespace {

constexpr std::string_view kRadixLine = "memory_initialization_radix=16;\r\n";
constexpr std::string_view kVectorLine = "memory_initialization_vector=\r\n";
constexpr char kHexDigits[] = "0123456789abcdef";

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

void TCoeWriter::Write(const std::string& outputPath, const TBandBytes& bytes) {
    ReplaceFile(outputPath, Text(bytes));
}
