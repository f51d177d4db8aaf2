#include "core/memory/CoeWriter.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/memory/Formats.h"
#include "platform/files/ReplaceFile.h"

namespace {

constexpr std::string_view kHeader =
    "memory_initialization_radix=16;\r\nmemory_initialization_vector=\r\n";
constexpr std::size_t kValuesALine = 8;

using THexPairs = std::array<std::array<char, 2>, 256>;

// Each byte value as two lowercase hex digits.
constexpr THexPairs kHexPairs = [] {
    constexpr char kDigits[] = "0123456789abcdef";
    THexPairs pairs{};
    for (std::size_t value = 0; value < pairs.size(); ++value)
        pairs[value] = {kDigits[value >> 4], kDigits[value & 0x0F]};
    return pairs;
}();

}  // namespace

std::string TCoeWriter::OutputPathFor(std::string_view sourcePath, const TPathRule& rule) {
    return ChangeFileExt(sourcePath, ".coe", rule);
}

// The text is sized first and filled in place: the window writes it on every conversion and the
// command line for every picture of a batch.
std::string CoeText(std::span<const std::uint8_t> bytes) {
    const std::size_t lines = (bytes.size() + kValuesALine - 1) / kValuesALine;
    std::string text(kHeader.size() + bytes.size() * 3 + lines * 2, '\0');
    char* at = std::copy(kHeader.begin(), kHeader.end(), text.data());
    // Whole lines, then what is left; the last separator becomes ';' below.
    std::size_t n = 0;
    for (; n + kValuesALine <= bytes.size(); n += kValuesALine) {
        for (std::size_t k = 0; k < kValuesALine; ++k) {
            std::memcpy(at + 3 * k, kHexPairs[bytes[n + k]].data(), 2);
            at[3 * k + 2] = ',';
        }
        std::memcpy(at + 3 * kValuesALine, "\r\n", 2);
        at += 3 * kValuesALine + 2;
    }
    for (; n < bytes.size(); ++n) {
        std::memcpy(at, kHexPairs[bytes[n]].data(), 2);
        at[2] = ',';
        at += 3;
    }
    if (!bytes.empty()) {
        if (bytes.size() % kValuesALine != 0) std::memcpy(at, "\r\n", 2);
        text[text.size() - 3] = ';';
    }
    return text;
}

std::string TCoeWriter::Text(const TBandBytes& bytes) { return CoeText(bytes); }

// Words of a wider memory as CoeText writes bytes, sized first and filled in place: eight a line,
// each word's bytes high first, ';' after the last.
std::string CoeWordText(std::span<const std::uint8_t> bytes, int wordBits) {
    const std::size_t wordBytes = static_cast<std::size_t>(wordBits / 8);
    const std::size_t words = bytes.size() / wordBytes;
    const std::size_t lines = (words + kValuesALine - 1) / kValuesALine;
    const std::size_t valueSize = 2 * wordBytes + 1;
    std::string text(kHeader.size() + words * valueSize + lines * 2, '\0');
    char* at = std::copy(kHeader.begin(), kHeader.end(), text.data());
    for (std::size_t n = 0; n < words; ++n) {
        for (std::size_t k = 0; k < wordBytes; ++k)
            std::memcpy(at + 2 * k, kHexPairs[bytes[n * wordBytes + k]].data(), 2);
        at[2 * wordBytes] = n + 1 == words ? ';' : ',';
        at += valueSize;
        if (n % kValuesALine == kValuesALine - 1 || n + 1 == words) {
            std::memcpy(at, "\r\n", 2);
            at += 2;
        }
    }
    return text;
}

void TCoeWriter::Write(const std::string& outputPath, const TBandBytes& bytes) {
    ReplaceFile(outputPath, Text(bytes));
}
