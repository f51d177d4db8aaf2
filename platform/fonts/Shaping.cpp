// HarfBuzz is linked in from its own static archive (tools/static-harfbuzz), without the
// libraries Debian's shared one pulls in. It reads the font's own tables (no FreeType in
// between), so the two libraries share nothing.
#include "platform/fonts/Shaping.h"

#include <hb.h>

#include <algorithm>

#include "platform/fonts/Bidi.h"
#include "platform/fonts/FontError.h"

namespace {

// Marks and joiners stay with the character before them, whichever font draws that.
bool JoinsThePrevious(char32_t code) {
    if (code == 0x200C || code == 0x200D || (code >= 0xFE00 && code <= 0xFE0F) ||
        (code >= 0xE0100 && code <= 0xE01EF))
        return true;
    const hb_unicode_general_category_t category =
        hb_unicode_general_category(hb_unicode_funcs_get_default(), code);
    return category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

// Shaping costs grow with the square of a run of marks on one base, and past a few marks more
// of them stack beyond any panel's height: marks after the longest run Unicode's stream-safe
// text holds are left out. `line` itself when it has no longer run, else its copy in `kept`.
std::u32string_view WithoutExcessMarks(std::u32string_view line, std::u32string& kept) {
    constexpr std::size_t kMostMarksInARow = 30;
    std::size_t inARow = 0;
    bool excess = false;
    for (std::size_t i = 0; i < line.size() && !excess; ++i) {
        inARow = JoinsThePrevious(line[i]) ? inARow + 1 : 0;
        excess = inARow > kMostMarksInARow;
    }
    if (!excess) return line;
    kept.clear();
    inARow = 0;
    for (const char32_t code : line) {
        inARow = JoinsThePrevious(code) ? inARow + 1 : 0;
        if (inARow <= kMostMarksInARow) kept.push_back(code);
    }
    return kept;
}

}  // namespace

// A font as HarfBuzz sees it, at the chain's size.
struct TFontChain::TShaperFont {
    hb_font_t* font = nullptr;
    explicit TShaperFont(const TFont& from) {
        hb_blob_t* blob = FontFileBlob(from.File());
        hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(from.File().index));
        hb_blob_destroy(blob);
        font = hb_font_create(face);
        hb_face_destroy(face);
        const long em = from.EmSize();
        hb_font_set_scale(font, static_cast<int>(em), static_cast<int>(em));
    }
    ~TShaperFont() { hb_font_destroy(font); }
    TShaperFont(const TShaperFont&) = delete;
    TShaperFont& operator=(const TShaperFont&) = delete;
};

TFontChain::TFontChain(TFont primary, int pixelSize, bool crisp)
    : pixelSize_(pixelSize), crisp_(crisp) {
    triedFiles_.push_back(primary.File().path + ":" + std::to_string(primary.File().index));
    fonts_.push_back(std::make_unique<TFont>(std::move(primary)));
    shaperFonts_.emplace_back();
    SetPixelSize(pixelSize);
}

void TFontChain::SetPixelSize(int pixelSize) {
    TFont& primary = *fonts_.front();
    primary.SetPixelSize(pixelSize);
    // A bitmap font is drawn at its strike's size, whatever was asked: what it lacks is drawn at
    // that size too, not at the size asked beside 5 x 8 letters.
    pixelSize_ = primary.Scalable() ? pixelSize : std::max(primary.EmPixels(), 1);
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
        if (i > 0) fonts_[i]->SetPixelSize(pixelSize_);
        if (shaperFonts_[i]) {
            const auto em = static_cast<int>(fonts_[i]->EmSize());
            hb_font_set_scale(shaperFonts_[i]->font, em, em);
        }
    }
}

// Defaulted after TShaperFont is defined, because destroying the shaper fonts needs the complete
// type.
TFontChain::~TFontChain() = default;
TFontChain::TFontChain(TFontChain&&) noexcept = default;

std::optional<std::size_t> TFontChain::FontFor(char32_t code) {
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
        if (fonts_[i]->HasGlyph(code)) return i;
    }
    if (lacking_.contains(code)) return std::nullopt;
    const std::optional<std::size_t> added = Fallback(code);
    if (!added) lacking_.insert(code);
    return added;
}

std::optional<std::size_t> TFontChain::Fallback(char32_t code) {
    const auto found = FallbackFontFor(code, fonts_.front()->Family());
    if (!found) return std::nullopt;
    const std::string key = found->path + ":" + std::to_string(found->index);
    for (const std::string& tried : triedFiles_) {
        if (tried == key) return std::nullopt;
    }
    triedFiles_.push_back(key);
    try {
        TFont font = TFont::OpenFile(*found);
        if (!font.HasGlyph(code)) return std::nullopt;
        font.SetPixelSize(pixelSize_);
        fonts_.push_back(std::make_unique<TFont>(std::move(font)));
        shaperFonts_.emplace_back();
        return fonts_.size() - 1;
    } catch (const EFontError&) {
        return std::nullopt;
    }
}

namespace {

// Each character's script for shaping: common and inherited characters (spaces, digits,
// punctuation, marks) take the script before them, or at the line's start the first one after.
std::vector<hb_script_t> ScriptsOf(std::u32string_view line) {
    hb_unicode_funcs_t* funcs = hb_unicode_funcs_get_default();
    std::vector<hb_script_t> scripts(line.size(), HB_SCRIPT_COMMON);
    hb_script_t last = HB_SCRIPT_INVALID;
    std::size_t unresolved = 0;  // the leading characters that wait for a script
    for (std::size_t i = 0; i < line.size(); ++i) {
        const hb_script_t script = hb_unicode_script(funcs, line[i]);
        const bool own = script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED &&
                         script != HB_SCRIPT_UNKNOWN;
        if (own) {
            if (last == HB_SCRIPT_INVALID)
                std::fill(scripts.begin(), scripts.begin() + static_cast<std::ptrdiff_t>(i),
                          script);
            last = script;
        } else if (last == HB_SCRIPT_INVALID) {
            ++unresolved;
        }
        scripts[i] = own ? script : last;
    }
    if (unresolved == line.size()) std::fill(scripts.begin(), scripts.end(), HB_SCRIPT_COMMON);
    return scripts;
}

}  // namespace

std::vector<TPlacedGlyph> TFontChain::ShapeLine(std::u32string_view given,
                                                std::u32string& missing) {
    std::u32string kept;
    const std::u32string_view line = WithoutExcessMarks(given, kept);
    // The font of each character.
    std::vector<std::size_t> fontOf(line.size(), 0);
    std::unordered_set<char32_t> reported(missing.begin(), missing.end());
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Asked only where it can matter, so that text in the chosen font alone never loads the
        // shaper for a bitmap font.
        const bool joins = i > 0 && (fontOf[i - 1] != 0 || !fonts_.front()->HasGlyph(line[i])) &&
                           JoinsThePrevious(line[i]);
        if (joins) {
            fontOf[i] = fontOf[i - 1];
        } else if (const auto drawing = FontFor(line[i])) {
            fontOf[i] = *drawing;
        } else if (reported.insert(line[i]).second) {
            missing.push_back(line[i]);
        }
    }
    const std::vector<std::uint8_t> levels = BidiLevels(line);
    const bool shaped = std::any_of(fontOf.begin(), fontOf.end(),
                                    [this](std::size_t font) { return fonts_[font]->Shapeable(); });
    const std::vector<hb_script_t> scripts =
        shaped ? ScriptsOf(line) : std::vector<hb_script_t>(line.size(), HB_SCRIPT_COMMON);
    // Runs of one font, one level and one script each, shaped in their own direction.
    struct TRun {
        std::size_t font;
        std::size_t start;
        std::size_t end;
    };
    std::vector<TRun> runs;
    std::vector<std::uint8_t> runLevels;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (!runs.empty() && fontOf[i] == runs.back().font && levels[i] == runLevels.back() &&
            scripts[i] == scripts[runs.back().start]) {
            runs.back().end = i + 1;
        } else {
            runs.push_back({fontOf[i], i, i + 1});
            runLevels.push_back(levels[i]);
        }
    }
    std::vector<TPlacedGlyph> placed;
    long pen = 0;
    for (const std::size_t r : VisualOrder(runLevels)) {
        const TRun& run = runs[r];
        const bool rightToLeft = runLevels[r] % 2 == 1;
        TFont& font = *fonts_[run.font];
        if (!font.Shapeable()) {
            // A bitmap font has no shaping tables: one glyph a character, at its own advance,
            // mirrored and from the right in a right-to-left run.
            for (std::size_t k = run.start; k < run.end; ++k) {
                const char32_t code =
                    rightToLeft ? Mirrored(line[run.end - 1 - (k - run.start)]) : line[k];
                const unsigned glyph = font.GlyphIndex(code);
                placed.push_back({run.font, glyph, pen, 0});
                pen += font.Advance(glyph, crisp_);
            }
            continue;
        }
        if (!shaperFonts_[run.font]) shaperFonts_[run.font] = std::make_unique<TShaperFont>(font);
        hb_font_t* shaperFont = shaperFonts_[run.font]->font;
        hb_buffer_t* buffer = hb_buffer_create();
        // The whole line is the context, so that a letter joins across a change of font.
        hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(line.data()),
                            static_cast<int>(line.size()), static_cast<unsigned>(run.start),
                            static_cast<int>(run.end - run.start));
        hb_buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_set_script(buffer, scripts[run.start]);
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(shaperFont, buffer, nullptr, 0);
        unsigned count = 0;
        // In visual order, left to right, whichever the run's direction.
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
        for (unsigned k = 0; k < count; ++k) {
            const unsigned glyph = infos[k].codepoint;
            placed.push_back({run.font, glyph, pen + positions[k].x_offset, positions[k].y_offset});
            // The hinted advance keeps the glyphs on whole pixels; what shaping adds to the
            // outline's advance (kerning, marks that take none) is kept on top of it.
            const long nominal = hb_font_get_glyph_h_advance(shaperFont, glyph);
            pen += font.Advance(glyph, crisp_) + (positions[k].x_advance - nominal);
        }
        hb_buffer_destroy(buffer);
    }
    return placed;
}
