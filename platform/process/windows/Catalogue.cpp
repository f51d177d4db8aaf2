// Its own file, so that only a program that starts a catalogue needs one compiled in.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string_view>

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
