/*
 * Opens a font through FreeType, sets its size and renders glyphs to 8-bit coverage. The Open
 * calls lead to OpenBytes, which makes the library and face, finds the font's character set and
 * selects a first size. The size setters then change the face, or for colour bitmaps only the
 * wanted em, and empty the glyph cache. GlyphIndex turns a code into a glyph number, and Render
 * loads that glyph once for each hinting mode and keeps the result. Colour bitmaps stay at their
 * largest strike, and Scale carries the ratio to the wanted size into the metrics and the rendered
 * pixels.
 */
#include "platform/fonts/Font.h"

#include FT_BDF_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/files/Files.h"
#include "platform/fonts/BdfSubset.h"
#include "platform/fonts/Codes.h"
#include "platform/fonts/FontError.h"
#include "platform/process/Process.h"

namespace {

// One of our own reasons for FreeType's error code, which the catalogue can translate.
const char* FontFault(FT_Error error) {
    switch (error) {
        case FT_Err_Unknown_File_Format:
            return N_("unknown font format");
        case FT_Err_Out_Of_Memory:
            return N_("out of memory");
        default:
            return N_("damaged data");
    }
}

}  // namespace

namespace {

bool IsFile(const std::string& path) { return StatusOf(path).kind == TFileKind::Plain; }

// A word that can only mean a file: a path, or a name with a font file's extension.
bool LooksLikeFile(const std::string& word) {
    // Open asks this only after finding no such file, so that a mistyped path is reported as a
    // missing file and not looked up as a font's name.
    if (word.find('/') != std::string::npos) return true;
    static constexpr const char* kExtensions[] = {".ttf", ".otf",    ".ttc", ".otc", ".bdf",
                                                  ".pcf", ".pcf.gz", ".otb", ".pfb", ".woff"};
    // Extensions are compared in lower case, so "A.TTF" counts as well.
    std::string lower = word;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return std::any_of(std::begin(kExtensions), std::end(kExtensions),
                       [&lower](const char* extension) { return lower.ends_with(extension); });
}

// Takes FreeType's 26.6 fixed point, 64 to the pixel, to the nearest whole pixel: 96 (1.5 pixels)
// gives 2 and 95 gives 1.
long Rounded26(long value) { return (value + 32) >> 6; }

}  // namespace

// Takes ownership of both handles; the destructor releases them.
TFont::TFont(FT_Library library, FT_Face face, TFontFile file)
    : library_(library), face_(face), file_(std::move(file)) {}

// The source's handles become null, so its destructor releases nothing.
TFont::TFont(TFont&& other) noexcept
    : library_(std::exchange(other.library_, nullptr)),
      face_(std::exchange(other.face_, nullptr)),
      file_(std::move(other.file_)),
      bytes_(std::move(other.bytes_)),
      charset_(std::move(other.charset_)),
      jisRows_(other.jisRows_),
      colourBitmaps_(other.colourBitmaps_),
      scaledEm_(other.scaledEm_),
      rendered_(std::move(other.rendered_)) {}

// The handles held before go to `other`, whose destructor releases them.
TFont& TFont::operator=(TFont&& other) noexcept {
    std::swap(library_, other.library_);
    std::swap(face_, other.face_);
    std::swap(file_, other.file_);
    std::swap(bytes_, other.bytes_);
    std::swap(charset_, other.charset_);
    std::swap(jisRows_, other.jisRows_);
    std::swap(colourBitmaps_, other.colourBitmaps_);
    std::swap(scaledEm_, other.scaledEm_);
    std::swap(rendered_, other.rendered_);
    return *this;
}

// The face goes first because it belongs to the library. The members outlive this body, so the
// bytes a memory face reads are still there when it closes.
TFont::~TFont() {
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
}

// An existing file wins over a font of the same name.
TFont TFont::Open(const std::string& nameOrFile) {
    if (IsFile(nameOrFile)) return OpenFile({nameOrFile, 0});
    if (LooksLikeFile(nameOrFile) || nameOrFile.empty())
        throw EFontError(TMessage::NoFontFile, nameOrFile);
    return OpenFile(FontFileNamed(nameOrFile));
}

TFont TFont::OpenFile(const TFontFile& file) { return OpenBytes(file, nullptr); }

// Tries the cheaper subset for a large BDF file. Each doubt on the way falls back to the plain
// Open, which reads the file itself and reports its errors.
TFont TFont::Open(const std::string& nameOrFile, std::u32string_view codes) {
    // Below this a BDF font costs FreeType less than reading it twice.
    constexpr std::uintmax_t kWorthSubsetting = 64 * 1024;
    constexpr std::uintmax_t kLargestSubsetted = 256u << 20;
    std::string lower = nameOrFile;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const TFileStatus status = lower.ends_with(".bdf") ? StatusOf(nameOrFile) : TFileStatus{};
    if (status.kind != TFileKind::Plain || status.size < kWorthSubsetting ||
        status.size > kLargestSubsetted)
        return Open(nameOrFile);
    const std::optional<std::string> text = ReadWholeFile(nameOrFile, status.size);
    if (!text) return Open(nameOrFile);
    // The subset keeps glyphs by their codes as Unicode: a font in another character set is read
    // whole.
    constexpr std::string_view kUnicode = "CHARSET_REGISTRY \"ISO10646\"";
    // Only the first mention is compared, and its spelling must match exactly; another spelling
    // just means the whole font is read. A font that names no registry goes on to the subset.
    const std::size_t registry = text->find("CHARSET_REGISTRY");
    if (registry != std::string::npos && text->compare(registry, kUnicode.size(), kUnicode) != 0)
        return Open(nameOrFile);
    auto subset = BdfSubset(*text, codes);
    if (!subset) return Open(nameOrFile);
    return OpenBytes({nameOrFile, 0}, std::make_unique<std::string>(std::move(*subset)));
}

// Opens the face from `bytes` when given, else from the file; `file.path` then serves only for
// messages and the record. Until the TFont exists, each failure has to release the library by
// hand.
TFont TFont::OpenBytes(const TFontFile& file, std::unique_ptr<std::string> bytes) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) throw EFontError(TMessage::NoFontFile, file.path);
    if (!bytes && !IsFile(file.path)) {
        FT_Done_FreeType(library);
        throw EFontError(TMessage::NoFontFile, file.path);
    }
    FT_Face face = nullptr;
    const FT_Error error =
        bytes ? FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes->data()),
                                   static_cast<FT_Long>(bytes->size()), file.index, &face)
              : NewFace(library, file, &face);
    if (error != 0) {
        FT_Done_FreeType(library);
        if (error == FT_Err_Cannot_Open_Resource) throw EFontError(TMessage::NoFontFile, file.path);
        throw EFontError(TMessage::NotAFont, file.path, FontFault(error));
    }
    // From here the TFont owns the handles, so the throws below release them through its
    // destructor.
    TFont font(library, face, file);
    // FreeType reads a memory face from the caller's buffer without copying it, so the bytes must
    // live as long as the face. Moving the pointer leaves the string where it is.
    font.bytes_ = std::move(bytes);
    font.FindCharset();
    // A bitmap font is ready at its first size; a scalable one gets one until told otherwise.
    // Colour bitmaps are scaled from their largest strike.
    font.colourBitmaps_ = FT_HAS_COLOR(face) && !FT_IS_SCALABLE(face) && face->num_fixed_sizes > 0;
    if (font.colourBitmaps_) {
        int largest = 0;
        for (int i = 1; i < face->num_fixed_sizes; ++i)
            if (face->available_sizes[i].y_ppem > face->available_sizes[largest].y_ppem)
                largest = i;
        if (FT_Select_Size(face, largest) != 0) throw EFontError(TMessage::NotAFont, file.path);
    } else if (face->num_fixed_sizes > 0 && !FT_IS_SCALABLE(face)) {
        FT_Select_Size(face, 0);
    } else if (FT_IS_SCALABLE(face)) {
        FT_Set_Pixel_Sizes(face, 0, 16);
    } else {
        // A face with neither outlines nor strikes has nothing to draw from.
        throw EFontError(TMessage::NotAFont, file.path);
    }
    return font;
}

std::string TFont::Family() const { return face_->family_name ? face_->family_name : ""; }

bool TFont::Scalable() const { return FT_IS_SCALABLE(face_); }

// Outlines in an sfnt container are required: a Type 1 font or an sfnt holding only bitmaps
// doesn't qualify.
bool TFont::Shapeable() const { return FT_IS_SFNT(face_) && FT_IS_SCALABLE(face_); }

// For scaled colour bitmaps this is the em asked for, not that of the strike.
int TFont::EmPixels() const {
    return scaledEm_ > 0 ? scaledEm_ : static_cast<int>(face_->size->metrics.y_ppem);
}

// The wanted em over the strike's: 32 pixels from a 128-pixel strike give 0.25. Without a scaled
// em, or with a strike of no size, it is 1 and nothing is scaled.
double TFont::Scale() const {
    if (scaledEm_ <= 0 || face_->size->metrics.y_ppem == 0) return 1.0;
    return static_cast<double>(scaledEm_) / face_->size->metrics.y_ppem;
}

void TFont::SetPixelSize(int pixels) {
    // The cache's key holds no size, so glyphs of the old size would otherwise be returned for the
    // new one.
    rendered_.clear();
    // The face keeps its strike; only the em changes, and Scale follows from it.
    if (colourBitmaps_) {
        scaledEm_ = std::max(pixels, 1);
        return;
    }
    if (Scalable()) {
        FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(std::max(pixels, 1)));
        return;
    }
    // Takes the strike nearest in size. The strict comparison leaves a tie to the one listed
    // first: with 12 and 16, a request for 14 selects 12.
    int best = 0;
    for (int i = 1; i < face_->num_fixed_sizes; ++i) {
        const auto distance = [this, pixels](int k) {
            return std::abs(static_cast<int>(Rounded26(face_->available_sizes[k].y_ppem)) - pixels);
        };
        if (distance(i) < distance(best)) best = i;
    }
    FT_Select_Size(face_, best);
}

void TFont::SetCellHeight(int height) {
    rendered_.clear();
    if (colourBitmaps_) {
        // The strike's ascender to descender, scaled into the rows.
        const long strikeHeight = std::max<long>(face_->size->metrics.height, 64);
        // Solves for the em whose line fills the rows: 32 rows from a 128-pixel strike 150 pixels
        // high give 32 * 128 / 150, so 27. The factor 64 matches the height's 26.6 units.
        scaledEm_ = std::max(1, static_cast<int>(static_cast<long long>(std::max(height, 1)) *
                                                 face_->size->metrics.y_ppem * 64 / strikeHeight));
        return;
    }
    if (Scalable()) {
        // This request type fits the ascender-to-descender span, not the em, into the height. The
        // width stays zero, which makes it follow the height.
        FT_Size_RequestRec request{};
        request.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;
        request.height = static_cast<FT_Long>(std::max(height, 1)) * 64;
        FT_Request_Size(face_, &request);
        return;
    }
    // Takes the tallest strike that fits, or the shortest when none does: of 12, 16 and 20 rows, a
    // height of 18 selects 16 and a height of 10 selects 12.
    int best = -1;
    int smallest = 0;
    for (int i = 0; i < face_->num_fixed_sizes; ++i) {
        const int rows = face_->available_sizes[i].height;
        if (rows < face_->available_sizes[smallest].height) smallest = i;
        if (rows <= height && (best < 0 || rows > face_->available_sizes[best].height)) best = i;
    }
    FT_Select_Size(face_, best >= 0 ? best : smallest);
}

// Sets the em to `pixels` and returns how many rows below the box's top the baseline lies. It asks
// FreeType for the size directly, with no choice among strikes, and so expects a scalable font.
int TFont::SetEmBox(int pixels) {
    rendered_.clear();
    pixels = std::max(pixels, 1);
    FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixels));
    // The typographic ascender and descender span the em box in a font made for such
    // characters; else the box's bottom lies 0.12 em below the baseline, the ideographic rule.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    const long em = face_->units_per_EM;
    // FreeType marks a missing OS/2 table with version 0xFFFF.
    if (os2 && os2->version != 0xFFFF && em > 0) {
        const long span = static_cast<long>(os2->sTypoAscender) - os2->sTypoDescender;
        // The span may differ from the em by a twentieth at most. With an em of 1000, 880 and -120
        // pass; at 16 pixels the result is 14.08, rounded to 14. An ascender of 1069 with a
        // descender of -293 spans 1362 and falls through to the fixed rule.
        if (os2->sTypoAscender > 0 && std::abs(span - em) * 20 <= em)
            return static_cast<int>(
                (static_cast<long long>(pixels) * os2->sTypoAscender * 2 + span) / (2 * span));
    }
    return (pixels * 88 + 50) / 100;
}

// In 26.6 units: 16 pixels come out as about 1024.
long TFont::EmSize() const { return FT_MulFix(face_->units_per_EM, face_->size->metrics.y_scale); }

// The metrics are those of the selected strike, so they are scaled first and rounded once
// afterwards.
int TFont::Ascender() const {
    return static_cast<int>(
        Rounded26(std::lround(static_cast<double>(face_->size->metrics.ascender) * Scale())));
}

int TFont::LineHeight() const {
    return std::max(1, static_cast<int>(Rounded26(std::lround(
                           static_cast<double>(face_->size->metrics.height) * Scale()))));
}

// Works from the design's own proportions, whatever size is set: 20 pixels with 1000 units to the
// em and a height of 1250 give 16. Division rounds down; a face without a height gets `pixels`
// back.
int TFont::SizeForLineHeight(int pixels) const {
    if (face_->height <= 0) return pixels;
    return static_cast<int>(static_cast<long long>(pixels) * face_->units_per_EM / face_->height);
}

namespace {

// The character set's name (iconv's) of a BDF or PCF font's registry and encoding, for the sets
// whose codes are not Unicode's (FreeType maps ISO 10646 and ISO 8859-1 itself); JIS X 0208 goes
// through EUC-JP.
std::string CharsetNamed(std::string registry, const std::string& encoding, bool& jisRows) {
    // An empty result means that codes go to FreeType as Unicode. ISO8859 with "15" gives
    // "ISO-8859-15". The JIS registries are matched by their start because a year may follow, as
    // in JISX0208.1983.
    for (char& c : registry) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    jisRows = false;
    if (registry == "ISO8859" && encoding != "1") return "ISO-8859-" + encoding;
    if (registry == "KOI8") return "KOI8-" + encoding;
    // JIS X 0201 is Shift JIS's one-byte half: iconv knows it only as that.
    if (registry.starts_with("JISX0201")) return "SHIFT_JIS";
    if (registry.starts_with("JISX0208")) {
        jisRows = true;
        return "EUC-JP";
    }
    return {};
}

}  // namespace

void TFont::FindCharset() {
    const char* encoding = nullptr;
    const char* registry = nullptr;
    // Fonts that are neither BDF nor PCF leave here with `charset_` empty, which GlyphIndex takes
    // as Unicode.
    if (FT_Get_BDF_Charset_ID(face_, &encoding, &registry) != 0 || !encoding || !registry) return;
    charset_ = CharsetNamed(registry, encoding, jisRows_);
    if (charset_.empty()) return;
    // FreeType gives such a font its own codes as its one charmap, which it may not choose.
    if (!face_->charmap && face_->num_charmaps > 0) FT_Set_Charmap(face_, face_->charmaps[0]);
}

unsigned TFont::GlyphIndex(char32_t code) const {
    if (charset_.empty()) return FT_Get_Char_Index(face_, code);
    // The code in the font's own set, by iconv; none there, no glyph.
    const std::optional<std::string> inSet = InCharacterSet(charset_, Utf8Of(code));
    // Glyph 0 is FreeType's answer for a missing character, so all the failures here look the same
    // to the caller.
    if (!inSet) return 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(inSet->data());
    const std::size_t length = inSet->size();
    unsigned long native = 0;
    // The length must suit the set: a two-byte Shift JIS result has no place in a JIS X 0201 font,
    // nor a one-byte EUC-JP result in a JIS X 0208 one.
    if (length == 1 && !jisRows_) {
        native = bytes[0];
    } else if (length == 2 && jisRows_ && bytes[0] >= 0xA1 && bytes[1] >= 0xA1) {
        // Clearing both high bits turns EUC-JP into the JIS code the font uses: U+3042 is A4 A2 in
        // EUC-JP and becomes 0x2422.
        native = (static_cast<unsigned long>(bytes[0]) << 8 | bytes[1]) & 0x7F7F;
    } else {
        return 0;
    }
    return FT_Get_Char_Index(face_, native);
}

namespace {

FT_Int32 HintingOf(bool crisp) {
    return crisp ? FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME : FT_LOAD_TARGET_NORMAL;
}

// How dark a premultiplied colour pixel is on white, as coverage: 255 for black.
std::uint8_t DarknessOnWhite(const unsigned char* bgra) {
    // Adding what the alpha leaves clear puts the pixel on white. Opaque red has a luma of 76 and
    // gives 179; a fully transparent pixel gives 0. The cap keeps the subtraction from wrapping
    // when a colour exceeds its alpha.
    const unsigned clear = 255u - bgra[3];
    const unsigned luma =
        (299u * (bgra[2] + clear) + 587u * (bgra[1] + clear) + 114u * (bgra[0] + clear)) / 1000u;
    return static_cast<std::uint8_t>(255u - std::min(luma, 255u));
}

// The glyph's coverage scaled down (or up) by `scale`: each new pixel the mean of the strike's
// pixels it covers, its bearings and advance scaled with it.
void ScaleGlyph(TRenderedGlyph& glyph, double scale) {
    // Needs a glyph with at least one pixel each way. The result keeps at least one as well, so a
    // small scale can't make a glyph vanish.
    const auto width = static_cast<std::size_t>(std::max(1L, std::lround(glyph.width * scale)));
    const auto rows = static_cast<std::size_t>(std::max(1L, std::lround(glyph.rows * scale)));
    const auto fromWidth = static_cast<std::size_t>(glyph.width);
    const auto fromRows = static_cast<std::size_t>(glyph.rows);
    std::vector<std::uint8_t> scaled(width * rows, 0);
    for (std::size_t y = 0; y < rows; ++y) {
        // Neighbouring spans meet without gaps when shrinking: from 10 rows to 4, new row 1
        // averages old rows 2 to 4. When enlarging, the span could be empty, so it is widened to
        // one pixel.
        const std::size_t fromY = y * fromRows / rows;
        const std::size_t toY = std::max(fromY + 1, (y + 1) * fromRows / rows);
        for (std::size_t x = 0; x < width; ++x) {
            const std::size_t fromX = x * fromWidth / width;
            const std::size_t toX = std::max(fromX + 1, (x + 1) * fromWidth / width);
            unsigned long sum = 0;
            for (std::size_t sy = fromY; sy < toY; ++sy)
                for (std::size_t sx = fromX; sx < toX; ++sx)
                    sum += glyph.coverage[sy * fromWidth + sx];
            // Adding half the count rounds the mean to nearest.
            const std::size_t count = (toY - fromY) * (toX - fromX);
            scaled[y * width + x] = static_cast<std::uint8_t>((sum + count / 2) / count);
        }
    }
    glyph.coverage = std::move(scaled);
    glyph.width = static_cast<int>(width);
    glyph.rows = static_cast<int>(rows);
    glyph.left = static_cast<int>(std::lround(glyph.left * scale));
    glyph.top = static_cast<int>(std::lround(glyph.top * scale));
    glyph.advance = std::lround(static_cast<double>(glyph.advance) * scale);
}

}  // namespace

// Returns a reference into the cache, which the next size change empties. The key is the glyph
// number shifted up by one with `crisp` in the lowest bit.
const TRenderedGlyph& TFont::Render(unsigned glyph, bool crisp) const {
    const auto [entry, isNew] = rendered_.try_emplace(std::uint64_t{glyph} << 1 | (crisp ? 1 : 0));
    TRenderedGlyph& rendered = entry->second;
    if (!isNew) return rendered;
    const FT_Int32 flags = FT_LOAD_RENDER | (colourBitmaps_ ? FT_LOAD_COLOR : HintingOf(crisp));
    // The empty entry is already in the cache, so a glyph that fails to load stays blank and isn't
    // tried again.
    if (FT_Load_Glyph(face_, glyph, flags) != 0) return rendered;
    // The face has one glyph slot, which the next load overwrites, so everything needed is copied
    // out.
    const FT_GlyphSlot slot = face_->glyph;
    rendered.advance = slot->advance.x;
    rendered.left = slot->bitmap_left;
    rendered.top = slot->bitmap_top;
    const FT_Bitmap& bitmap = slot->bitmap;
    rendered.width = static_cast<int>(bitmap.width);
    rendered.rows = static_cast<int>(bitmap.rows);
    rendered.coverage.assign(static_cast<std::size_t>(bitmap.width) * bitmap.rows, 0);
    for (unsigned y = 0; y < bitmap.rows; ++y) {
        // Rows are stepped by the pitch, as they may be padded. It is signed, hence the casts
        // before multiplying.
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) *
                                                       static_cast<std::ptrdiff_t>(bitmap.pitch);
        std::uint8_t* out = rendered.coverage.data() + static_cast<std::size_t>(y) * bitmap.width;
        for (unsigned x = 0; x < bitmap.width; ++x) {
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                // Eight pixels share a byte, the leftmost in the highest bit: pixel 10 is in byte
                // 1, shifted down by 5.
                out[x] = (row[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
            } else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
                // Stretches fewer grey levels to the full range: with 4 levels, 3 becomes 255 and
                // 2 becomes 170.
                const unsigned levels = bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 255;
                out[x] = static_cast<std::uint8_t>(row[x] * 255u / levels);
            } else if (bitmap.pixel_mode == FT_PIXEL_MODE_BGRA) {
                out[x] = DarknessOnWhite(row + 4 * x);
            }
        }
    }
    // A blank glyph such as a space has no pixels for ScaleGlyph to average, but its advance must
    // still shrink with the rest.
    if (const double scale = Scale(); scale != 1.0 && rendered.width > 0 && rendered.rows > 0)
        ScaleGlyph(rendered, scale);
    else if (scale != 1.0)
        rendered.advance = std::lround(static_cast<double>(rendered.advance) * scale);
    return rendered;
}
