// fontconfig is started only here, when a font is asked for by name or a glyph is missing: a
// conversion that names its font file never reads fontconfig's configuration or cache.
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <mutex>

#include "platform/fonts/Font.h"
#include "platform/fonts/FontError.h"

namespace {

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

FcConfig* Configuration() {
    static std::once_flag started;
    static FcConfig* configuration = nullptr;
    std::call_once(started, [] {
        if (FcInit()) configuration = FcConfigGetCurrent();
    });
    return configuration;
}

std::string Folded(std::string_view text) {
    std::string folded;
    for (const char c : text) {
        if (c != ' ' && c != '-' && c != '_')
            folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return folded;
}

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
    return TPattern(pattern);
}

std::optional<TFontFile> FileOf(FcPattern* font) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) return std::nullopt;
    int index = 0;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    return TFontFile{reinterpret_cast<const char*>(file), index};
}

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

TFontFile FontFileNamed(const std::string& name) {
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
