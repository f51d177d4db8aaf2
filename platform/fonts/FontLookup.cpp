// fontconfig is started only here, when a font is asked for by name (and its answer is not in
// the user's cache) or a glyph is missing: a conversion that names its font file never reads
// fontconfig's configuration or cache.
#include <dirent.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/files/Files.h"
#include "platform/fonts/Font.h"
#include "platform/fonts/FontError.h"

namespace {

// Lets a unique_ptr release the pattern on each way out of a function, a throw included.
struct TPatternFree {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using TPattern = std::unique_ptr<FcPattern, TPatternFree>;
struct TFontSetFree {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
struct TCharSetFree {
    void operator()(FcCharSet* set) const { FcCharSetDestroy(set); }
};

// Starts fontconfig on the first call, and once even when several threads ask. A failed start
// stays null and isn't tried again, so the lookups test for null first.
FcConfig* Configuration() {
    static std::once_flag started;
    static FcConfig* configuration = nullptr;
    std::call_once(started, [] {
        if (FcInit()) configuration = FcConfigGetCurrent();
    });
    return configuration;
}

// Makes names match however they are cased or spaced: "DejaVu Sans" and "dejavu-sans" both become
// "dejavusans".
std::string Folded(std::string_view text) {
    std::string folded;
    for (const char c : text) {
        if (c != ' ' && c != '-' && c != '_')
            folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return folded;
}

// The list is compared with folded names, so an entry must be lower case without spaces, hyphens
// or underscores: "sans-serif" is found as "sansserif".
bool IsGeneric(const std::string& family) {
    static constexpr std::array<std::string_view, 8> kGeneric = {
        "sans", "sansserif", "serif", "mono", "monospace", "systemui", "cursive", "fantasy"};
    const std::string folded = Folded(family);
    return std::find(kGeneric.begin(), kGeneric.end(), folded) != kGeneric.end();
}

// The pattern fontconfig would match, with its configuration and defaults applied.
TPattern Prepared(FcPattern* pattern) {
    FcConfigSubstitute(Configuration(), pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    // The result owns the raw pattern passed in, which must not be destroyed elsewhere.
    return TPattern(pattern);
}

// The path belongs to the pattern and is copied, so the result may outlive it. A font without an
// index gets face 0.
std::optional<TFontFile> FileOf(FcPattern* font) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) return std::nullopt;
    int index = 0;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    return TFontFile{reinterpret_cast<const char*>(file), index};
}

// A font can carry several family names, so each is tried. The full names follow, which lets
// "DejaVu Sans Bold" match a font whose family is "DejaVu Sans".
bool HasFamily(FcPattern* font, const std::string& family) {
    const std::string wanted = Folded(family);
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        if (Folded(reinterpret_cast<const char*>(name)) == wanted) return true;
    }
    for (int i = 0; FcPatternGetString(font, FC_FULLNAME, i, &name) == FcResultMatch; ++i) {
        if (Folded(reinterpret_cast<const char*>(name)) == wanted) return true;
    }
    return false;
}

}  // namespace

namespace {

// fontconfig's answer for a name costs its whole configuration parsed (some 30 M instructions,
// several milliseconds), yet changes only when the configuration or the installed fonts do. The
// answers found are kept in the user's cache folder (oledcoe/font-names) under a fingerprint of
// what fontconfig reads: the modification times of its configuration files and folders, of its
// cache folders (which fc-cache rewrites when fonts come or go) and of the font folders. A
// process that points fontconfig elsewhere (FONTCONFIG_FILE, FONTCONFIG_PATH,
// FONTCONFIG_SYSROOT) asks it every time.
constexpr const char* kNameCacheHeader = "oledcoe font names 1";
constexpr std::size_t kMostCachedNames = 64;

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// $XDG_..._HOME, else the default below $HOME; empty when neither is an absolute path.
std::string UserFolder(const char* variable, const char* underHome) {
    const std::string set = Environment(variable);
    if (set.starts_with('/')) return set;
    const std::string home = Environment("HOME");
    return home.starts_with('/') ? home + "/" + underHome : std::string();
}

std::string NameCachePath() {
    if (!Environment("FONTCONFIG_FILE").empty() || !Environment("FONTCONFIG_PATH").empty() ||
        !Environment("FONTCONFIG_SYSROOT").empty())
        return {};
    const std::string cache = UserFolder("XDG_CACHE_HOME", ".cache");
    return cache.empty() ? cache : cache + "/oledcoe/font-names";
}

void AddStamp(std::string& fingerprint, const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        fingerprint += " -";
        return;
    }
    fingerprint += " " + std::to_string(status.st_mtim.tv_sec) + "." +
                   std::to_string(status.st_mtim.tv_nsec) + ":" + std::to_string(status.st_ino);
}

std::string Fingerprint() {
    const std::string config = UserFolder("XDG_CONFIG_HOME", ".config");
    const std::string cache = UserFolder("XDG_CACHE_HOME", ".cache");
    const std::string data = UserFolder("XDG_DATA_HOME", ".local/share");
    const std::string home = Environment("HOME");
    const std::string paths[] = {"/etc/fonts",
                                 "/etc/fonts/fonts.conf",
                                 "/etc/fonts/conf.d",
                                 "/var/cache/fontconfig",
                                 "/usr/share/fonts",
                                 "/usr/local/share/fonts",
                                 config + "/fontconfig",
                                 config + "/fontconfig/fonts.conf",
                                 config + "/fontconfig/conf.d",
                                 cache + "/fontconfig",
                                 data + "/fonts",
                                 home + "/.fonts",
                                 home + "/.fonts.conf"};
    std::string fingerprint = kNameCacheHeader;
    for (const std::string& path : paths) AddStamp(fingerprint, path);
    // Each rule file, as a package's rule changes without its folder's time changing.
    if (DIR* folder = ::opendir("/etc/fonts/conf.d")) {
        std::vector<std::string> names;
        while (const dirent* entry = ::readdir(folder))
            if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
        ::closedir(folder);
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) AddStamp(fingerprint, "/etc/fonts/conf.d/" + name);
    }
    return fingerprint;
}

// The cache's lines after its fingerprint, when the fingerprint is today's.
std::vector<std::string> CachedLines(const std::string& path, const std::string& fingerprint) {
    std::vector<std::string> lines;
    const TFileStatus status = StatusOf(path);
    if (status.kind != TFileKind::Plain || status.size > 64 * 1024) return lines;
    const std::optional<std::string> text = ReadWholeFile(path, status.size);
    if (!text || !text->starts_with(fingerprint + "\n")) return lines;
    std::size_t at = fingerprint.size() + 1;
    while (at < text->size()) {
        const std::size_t end = text->find('\n', at);
        if (end == std::string::npos) break;  // a line cut short is no answer
        lines.push_back(text->substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// "name<TAB>index<TAB>path"
std::optional<TFontFile> CachedAnswer(const std::vector<std::string>& lines,
                                      const std::string& name) {
    for (const std::string& line : lines) {
        if (!line.starts_with(name + "\t")) continue;
        const std::size_t tab = line.find('\t', name.size() + 1);
        if (tab == std::string::npos) return std::nullopt;
        TFontFile file{line.substr(tab + 1), std::atoi(line.c_str() + name.size() + 1)};
        struct stat status {};
        if (::stat(file.path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
            return std::nullopt;
        return file;
    }
    return std::nullopt;
}

// The answer added, the file replaced whole (a new one renamed over it); a cache that can't be
// written is no failure.
void CacheAnswer(const std::string& path, const std::string& fingerprint,
                 std::vector<std::string> lines, const std::string& name, const TFontFile& file) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = path.substr(0, slash);
    ::mkdir(folder.substr(0, folder.rfind('/')).c_str(), 0700);
    ::mkdir(folder.c_str(), 0700);
    if (lines.size() >= kMostCachedNames) lines.erase(lines.begin());
    lines.push_back(name + "\t" + std::to_string(file.index) + "\t" + file.path);
    std::string text = fingerprint + "\n";
    for (const std::string& line : lines) text += line + "\n";
    // A name of the process's and the call's own, so that writers in other processes and on
    // other threads never share one.
    static std::atomic<unsigned> calls{0};
    const std::string temporary =
        path + "." + std::to_string(::getpid()) + "-" + std::to_string(calls++) + ".tmp";
    const int descriptor =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (descriptor < 0) return;
    const bool written =
        ::write(descriptor, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(descriptor);
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) ::unlink(temporary.c_str());
}

bool Cacheable(const std::string& name) {
    return name.find_first_of("\t\n") == std::string::npos && !name.empty();
}

// fontconfig's own answer.
TFontFile AskedFontFileNamed(const std::string& name);

}  // namespace

TFontFile FontFileNamed(const std::string& name) {
    const std::string cachePath = Cacheable(name) ? NameCachePath() : std::string();
    if (cachePath.empty()) return AskedFontFileNamed(name);
    if (auto file = CachedAnswer(CachedLines(cachePath, Fingerprint()), name)) return *file;
    const TFontFile file = AskedFontFileNamed(name);
    // Taken again after fontconfig's start, which may have written its own cache.
    const std::string fingerprint = Fingerprint();
    CacheAnswer(cachePath, fingerprint, CachedLines(cachePath, fingerprint), name, file);
    return file;
}

namespace {

TFontFile AskedFontFileNamed(const std::string& name) {
    if (!Configuration()) throw EFontError(TMessage::NoFontNamed, name);
    FcPattern* parsed = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
    if (!parsed) throw EFontError(TMessage::NoFontNamed, name);
    FcChar8* family = nullptr;
    const std::string asked = FcPatternGetString(parsed, FC_FAMILY, 0, &family) == FcResultMatch
                                  ? reinterpret_cast<const char*>(family)
                                  : name;
    const TPattern pattern = Prepared(parsed);
    FcResult result = FcResultNoMatch;
    const TPattern match(FcFontMatch(Configuration(), pattern.get(), &result));
    // fontconfig always offers some font; one of another family is not the font asked for.
    if (!match || (!IsGeneric(asked) && !HasFamily(match.get(), asked)))
        throw EFontError(TMessage::NoFontNamed, name);
    const auto file = FileOf(match.get());
    if (!file) throw EFontError(TMessage::NoFontNamed, name);
    return *file;
}

}  // namespace

std::optional<TFontFile> FontFileMatching(const std::string& pattern) {
    if (!Configuration()) return std::nullopt;
    FcPattern* parsed = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!parsed) return std::nullopt;
    const TPattern prepared = Prepared(parsed);
    FcResult result = FcResultNoMatch;
    const TPattern match(FcFontMatch(Configuration(), prepared.get(), &result));
    return match ? FileOf(match.get()) : std::nullopt;
}

namespace {

// Every character some installed font has, gathered once: a character none has is told at once,
// where asking fontconfig to sort every font for it cost a quarter of a millisecond a character.
bool SomeFontHas(char32_t code) {
    static std::once_flag gathered;
    static FcCharSet* all = nullptr;
    std::call_once(gathered, [] {
        const TPattern pattern(FcPatternCreate());
        FcObjectSet* objects = FcObjectSetBuild(FC_CHARSET, nullptr);
        const std::unique_ptr<FcFontSet, TFontSetFree> fonts(
            FcFontList(Configuration(), pattern.get(), objects));
        FcObjectSetDestroy(objects);
        all = FcCharSetCreate();
        for (int i = 0; fonts && i < fonts->nfont; ++i) {
            FcCharSet* charset = nullptr;
            if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &charset) == FcResultMatch)
                FcCharSetMerge(all, charset, nullptr);
        }
    });
    return FcCharSetHasChar(all, code);
}

}  // namespace

std::optional<TFontFile> FallbackFontFor(char32_t code, const std::string& family) {
    if (!Configuration() || !SomeFontHas(code)) return std::nullopt;
    FcPattern* pattern = FcPatternCreate();
    if (!family.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    const std::unique_ptr<FcCharSet, TCharSetFree> wanted(FcCharSetCreate());
    FcCharSetAddChar(wanted.get(), code);
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted.get());
    const TPattern prepared = Prepared(pattern);
    FcResult result = FcResultNoMatch;
    const std::unique_ptr<FcFontSet, TFontSetFree> sorted(
        FcFontSort(Configuration(), prepared.get(), FcFalse, nullptr, &result));
    if (!sorted) return std::nullopt;
    for (int i = 0; i < sorted->nfont; ++i) {
        FcCharSet* charset = nullptr;
        if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &charset) != FcResultMatch ||
            !FcCharSetHasChar(charset, code))
            continue;
        if (auto file = FileOf(sorted->fonts[i])) return file;
    }
    return std::nullopt;
}
