// Its own file, so that only a program that starts a catalogue needs one compiled in.
#include <windows.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string_view>

#include "platform/files/windows/WindowsPaths.h"
#include "platform/process/Process.h"

namespace {

// The translations of the compiled catalogue, by original text (a plural's by its singular).
class TCatalogue {
public:
    TCatalogue(const unsigned char* bytes, std::size_t size) {
        const auto word = [&](std::size_t at) -> std::optional<std::uint32_t> {
            if (at > size || size - at < 4) return std::nullopt;
            std::uint32_t value;
            std::memcpy(&value, bytes + at, 4);
            return value;
        };
        const auto text =
            [&](std::optional<std::uint32_t> length,
                std::optional<std::uint32_t> offset) -> std::optional<std::string_view> {
            if (!length || !offset || *offset > size || size - *offset <= *length)
                return std::nullopt;
            return std::string_view(reinterpret_cast<const char*>(bytes) + *offset, *length);
        };
        if (word(0) != 0x950412deu) return;
        const auto count = word(8), originals = word(12), translations = word(16);
        if (!count || !originals || !translations) return;
        for (std::uint32_t i = 0; i < *count; ++i) {
            const auto original = text(word(*originals + 8 * i), word(*originals + 8 * i + 4));
            const auto translated =
                text(word(*translations + 8 * i), word(*translations + 8 * i + 4));
            if (!original || !translated || original->empty()) continue;
            const std::string_view singular = original->substr(0, original->find('\0'));
            entries_.emplace(singular, translated->data());
        }
    }

    // The translation's forms, NUL-separated, or nullptr.
    const char* Find(const char* text) const {
        const auto found = entries_.find(text);
        return found == entries_.end() ? nullptr : found->second;
    }

private:
    std::map<std::string_view, const char*, std::less<>> entries_;
};

const TCatalogue* gCatalogue = nullptr;

bool UserSpeaksJapanese() { return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE; }

}  // namespace

// The catalogue compiled into the program (a gettext .mo file's bytes), for Japanese.
extern const unsigned char kCompiledCatalogue[];
extern const std::size_t kCompiledCatalogueSize;

std::optional<std::string> StartCatalogue(const char*, std::string (*)()) {
    if (!UserSpeaksJapanese()) return std::nullopt;
    static const TCatalogue catalogue(kCompiledCatalogue, kCompiledCatalogueSize);
    gCatalogue = &catalogue;
    return std::string();
}

const char* CatalogueText(const char*, const char* text) {
    const char* translated = gCatalogue ? gCatalogue->Find(text) : nullptr;
    return translated && *translated ? translated : text;
}

const char* CataloguePlural(const char*, const char* singular, const char* plural,
                            unsigned long count) {
    const char* forms = gCatalogue ? gCatalogue->Find(singular) : nullptr;
    // The catalogue is Japanese's, which has one form for every count.
    if (forms && *forms) return forms;
    return count == 1 ? singular : plural;
}

std::optional<std::string> InCharacterSet(const std::string& characterSet, std::string_view utf8) {
    // The sets a program's texts or a bitmap font's codes may come in, as Windows' code pages.
    std::string name;
    for (const char c : characterSet)
        name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    UINT codePage = 0;
    if (name == "UTF-8") return std::string(utf8);
    if (name.starts_with("ISO-8859-")) codePage = 28590 + std::atoi(name.c_str() + 9);
    if (name == "KOI8-R") codePage = 20866;
    if (name == "KOI8-U") codePage = 21866;
    if (name == "SHIFT_JIS") codePage = 932;
    if (name == "EUC-JP") codePage = 20932;
    if (codePage == 0 || utf8.empty())
        return utf8.empty() ? std::optional<std::string>("") : std::nullopt;
    const std::wstring wide = WideOf(utf8);
    BOOL lost = FALSE;
    const int size = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), size,
                                           nullptr, 0, nullptr, &lost);
    if (length <= 0 || lost) return std::nullopt;
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), size, text.data(), length,
                        nullptr, &lost);
    if (lost) return std::nullopt;
    return text;
}
