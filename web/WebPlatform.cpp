// What the browser build has instead of the system's: fonts are the files the page gives (the
// bundled DejaVu Sans for the generic names).
#include <unistd.h>

#include <clocale>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/fonts/Font.h"
#include "platform/fonts/FontError.h"

namespace {

constexpr const char* kBundledFont = "/fonts/DejaVuSans.ttf";

std::string Folded(std::string_view text) {
    std::string folded;
    for (const char c : text)
        if (c != ' ' && c != '-' && c != '_')
            folded += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return folded;
}

}  // namespace

TFontFile FontFileNamed(const std::string& name) {
    static constexpr std::string_view kBundledNames[] = {
        "dejavusans", "sans", "sansserif", "systemui", "serif", "mono", "monospace"};
    const std::string folded = Folded(name);
    for (const std::string_view known : kBundledNames)
        if (folded == known) return {kBundledFont, 0};
    throw EFontError(TMessage::NoFontNamed, name);
}

// Metafiles' fonts by pattern: the bundled one, once the page has it, stands for every family.
std::optional<TFontFile> FontFileMatching(const std::string&) {
    if (::access(kBundledFont, R_OK) != 0) return std::nullopt;
    return TFontFile{kBundledFont, 0};
}

// The page has no font collection to fall back on.
std::optional<TFontFile> FallbackFontFor(char32_t, const std::string&) { return std::nullopt; }

// The page's files are in its own file system, opened by FreeType and HarfBuzz as they are named
// (platform/fonts/FontFace.cpp, as on every system but Windows).

// ---- The message catalogue: a .mo file's texts by their English ones.

namespace {

struct TCatalogue {
    std::string folder;
    bool loaded = false;
    bool onePlural = false;                                           // Plural-Forms: nplurals=1
    std::unordered_map<std::string, std::vector<std::string>> texts;  // msgid -> its forms
};

TCatalogue gCatalogue;

std::uint32_t Word(const std::string& file, std::size_t at) {
    if (at + 4 > file.size()) return 0;
    std::uint32_t value = 0;
    std::memcpy(&value, file.data() + at, 4);
    return value;
}

void Load(TCatalogue& catalogue, const std::string& domain) {
    catalogue.loaded = true;
    const char* locale = std::setlocale(LC_MESSAGES, nullptr);
    std::string name = locale ? locale : "C";
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") return;
    std::string file;
    for (const std::string& tried : {name, name.substr(0, name.find('_'))}) {
        std::ifstream in(catalogue.folder + "/" + tried + "/LC_MESSAGES/" + domain + ".mo",
                         std::ios::binary);
        file.assign(std::istreambuf_iterator<char>(in), {});
        if (!file.empty()) break;
    }
    if (Word(file, 0) != 0x950412de) return;
    const std::uint32_t count = Word(file, 8), originals = Word(file, 12),
                        translations = Word(file, 16);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t idLength = Word(file, originals + 8 * i),
                            idAt = Word(file, originals + 8 * i + 4);
        const std::uint32_t length = Word(file, translations + 8 * i),
                            at = Word(file, translations + 8 * i + 4);
        if (std::size_t{idAt} + idLength > file.size() || std::size_t{at} + length > file.size())
            return;
        std::string id = file.substr(idAt, idLength);
        id = id.substr(0, id.find('\0'));  // a plural entry's singular
        std::vector<std::string> forms;
        const std::string text = file.substr(at, length);
        for (std::size_t from = 0;;) {
            const std::size_t end = text.find('\0', from);
            forms.push_back(text.substr(from, end - from));
            if (end == std::string::npos) break;
            from = end + 1;
        }
        if (id.empty()) catalogue.onePlural = text.find("nplurals=1") != std::string::npos;
        catalogue.texts.emplace(std::move(id), std::move(forms));
    }
}

const char* Translated(const char* domain, const char* text, const char* plural,
                       unsigned long count) {
    if (!gCatalogue.loaded) Load(gCatalogue, domain);
    const auto found = gCatalogue.texts.find(text);
    const std::size_t form = gCatalogue.onePlural ? 0 : count != 1;
    if (found == gCatalogue.texts.end() || found->second.size() <= form ||
        found->second[form].empty())
        return plural && count != 1 ? plural : text;
    return found->second[form].c_str();
}

}  // namespace

extern "C" char* WebBindTextDomain(const char*, const char* folder) {
    if (folder) gCatalogue = {folder};
    return const_cast<char*>(gCatalogue.folder.c_str());
}

extern "C" char* WebBindTextDomainCodeset(const char*, const char* codeset) {
    return const_cast<char*>(codeset);
}

extern "C" char* WebDGettext(const char* domain, const char* text) {
    return const_cast<char*>(Translated(domain, text, nullptr, 1));
}

extern "C" char* WebDNGettext(const char* domain, const char* singular, const char* plural,
                              unsigned long count) {
    return const_cast<char*>(Translated(domain, singular, plural, count));
}
