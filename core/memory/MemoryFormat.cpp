#include "core/memory/MemoryFormat.h"

#include <cctype>

#include "core/PathRule.h"
#include "core/memory/CoeReader.h"
#include "core/memory/Formats.h"

namespace {

struct TFormatName {
    TFormat format;
    std::string_view name;
    std::string_view extension;
};

constexpr TFormatName kFormats[] = {
    {TFormat::Coe, "coe", ".coe"}, {TFormat::Mif, "mif", ".mif"}, {TFormat::Mem, "mem", ".mem"},
    {TFormat::Hex, "hex", ".hex"}, {TFormat::Bin, "bin", ".bin"}, {TFormat::C, "c", ".h"},
};

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    }
    return true;
}

}  // namespace

std::optional<TFormat> FormatNamed(std::string_view name) {
    for (const auto& known : kFormats) {
        if (known.name == name) return known.format;
    }
    return std::nullopt;
}

std::optional<TFormat> FormatOfPath(std::string_view path) {
    const std::string_view extension = ExtractFileExt(path);
    for (const auto& known : kFormats) {
        if (SameLetters(extension, known.extension.substr(1))) return known.format;
    }
    return std::nullopt;
}

std::string_view ExtensionOf(TFormat format) {
    for (const auto& known : kFormats) {
        if (known.format == format) return known.extension;
    }
    return ".coe";
}

std::string IdentifierOf(std::string_view name) {
    std::string identifier;
    for (const char c : name) identifier += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    if (identifier.empty() || std::isdigit(static_cast<unsigned char>(identifier.front())))
        identifier.insert(0, 1, '_');
    return identifier;
}

std::string MemoryText(TFormat format, std::span<const std::uint8_t> bytes,
                       const TMemoryShape& shape) {
    switch (format) {
        case TFormat::Coe:
            return CoeText(bytes);
        case TFormat::Mif:
            return MifText(bytes, shape);
        case TFormat::Mem:
            return VerilogMemText(bytes, shape);
        case TFormat::Hex:
            return IntelHexText(bytes);
        case TFormat::Bin:
            return {bytes.begin(), bytes.end()};
        case TFormat::C:
            return CHeaderText(bytes, shape);
    }
    return {};
}

std::vector<std::uint8_t> MemoryBytes(TFormat format, std::string_view text) {
    switch (format) {
        case TFormat::Coe:
            return ReadCoeValues(text);
        case TFormat::Mif:
            return MifBytes(text);
        case TFormat::Mem:
            return VerilogMemBytes(text);
        case TFormat::Hex:
            return IntelHexBytes(text);
        case TFormat::Bin:
            return {text.begin(), text.end()};
        case TFormat::C:
            return CHeaderBytes(text);
    }
    return {};
}
