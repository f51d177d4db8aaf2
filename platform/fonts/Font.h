#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// HarfBuzz's, as its header declares it.
typedef struct hb_blob_t hb_blob_t;

// Where a font lives: its file and the face's number in a collection.
struct TFontFile {
    std::string path;
    int index = 0;
};

// A glyph drawn at the font's size: its coverage (0 to 255, one byte a pixel), placed by its
// bearings from the pen on the baseline, and the pen's advance in 1/64 pixels.
struct TRenderedGlyph {
    int left = 0;  // columns right of the pen
    int top = 0;   // rows above the baseline
    int width = 0;
    int rows = 0;
    std::vector<std::uint8_t> coverage;
    long advance = 0;
};

// One face of a font file through FreeType: TrueType, OpenType, BDF, PCF and the rest FreeType
// reads. Each has its own FreeType instance, so fonts on different threads never share one.
class TFont {
public:
    // A font file, or a font name fontconfig knows ("DejaVu Sans", "IPAGothic:bold"); a word that
    // names an existing file is the file. Throws EFontError.
    static TFont Open(const std::string& nameOrFile);
    static TFont OpenFile(const TFontFile& file);
    // The same, for drawing only `codes`: a large BDF file is read for those glyphs alone.
    static TFont Open(const std::string& nameOrFile, std::u32string_view codes);

    TFont(TFont&&) noexcept;
    TFont& operator=(TFont&&) noexcept;
    ~TFont();

    const TFontFile& File() const { return file_; }
    // The family the font calls itself, for finding fonts like it.
    std::string Family() const;
    // Outlines (drawn at any size) rather than bitmaps drawn at fixed sizes.
    bool Scalable() const;
    // Colour bitmaps (an emoji font's), which are drawn at any size by scaling their strike's:
    // ink where the glyph on white is darker than mid-grey, as a picture's pixels are.
    bool ColourBitmaps() const { return colourBitmaps_; }
    // A font for shaping: an OpenType or TrueType face with tables HarfBuzz reads.
    bool Shapeable() const;

    // The em at `pixels`, or for a bitmap font its size nearest to it.
    void SetPixelSize(int pixels);
    // The font's ascender to descender in `height` rows, or for a bitmap font its largest size
    // that fits them (its smallest when none does).
    void SetCellHeight(int height);
    // A scalable font's em box (the square full-width characters are drawn in) `pixels` high:
    // the em at `pixels`. Returns the rows from the box's top to the baseline.
    int SetEmBox(int pixels);
    // The size's em in 1/64 pixels, the scale the shaper works at.
    long EmSize() const;
    int Ascender() const;    // pixels above the baseline
    int LineHeight() const;  // from one baseline to the next
    int EmPixels() const;    // the em at the size set: a bitmap font's strike's own
    // The em at which a scalable font's line height, unhinted, is `pixels`.
    int SizeForLineHeight(int pixels) const;

    unsigned GlyphIndex(char32_t code) const;
    bool HasGlyph(char32_t code) const { return GlyphIndex(code) != 0; }
    // Crisp (monochrome hinting and rendering) or anti-aliased coverage; each glyph is drawn once
    // a size, and what is returned stays until the size changes.
    const TRenderedGlyph& Render(unsigned glyph, bool crisp) const;
    // The pen's advance after the glyph under the same hinting, in 1/64 pixels.
    long Advance(unsigned glyph, bool crisp) const { return Render(glyph, crisp).advance; }

    FT_Face Face() const { return face_; }

private:
    TFont(FT_Library library, FT_Face face, TFontFile file);
    void FindCharset();
    static TFont OpenBytes(const TFontFile& file, std::unique_ptr<std::string> bytes);

    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    TFontFile file_;
    std::unique_ptr<std::string> bytes_;  // what a face read from memory reads
    // A bitmap font in another character set (ISO 8859-x, KOI8, JIS): the iconv name its codes
    // are found through, and whether they are JIS X 0208's rows and cells (EUC-JP less 0x8080).
    std::string charset_;
    bool jisRows_ = false;
    // A font of colour bitmaps (emoji) drawn at another size than its strike's: the em asked for
    // (0: the strike's own), its glyphs scaled from the strike's.
    bool colourBitmaps_ = false;
    int scaledEm_ = 0;
    double Scale() const;
    mutable std::unordered_map<std::uint64_t, TRenderedGlyph> rendered_;  // by glyph and crispness
};

// FreeType's face of a font file, the file opened by its path as the system's own calls take it:
// on Windows, where FreeType opens a path in the ANSI code page, a name outside it (a Japanese
// file name under a Western locale) opens all the same.
FT_Error NewFace(FT_Library library, const TFontFile& file, FT_Face* face);
// HarfBuzz's blob of a font file's bytes, the file opened as NewFace opens it; HarfBuzz's empty
// blob when it can't be.
hb_blob_t* FontFileBlob(const TFontFile& file);

// fontconfig's file for a font name. Throws EFontError (NoFontNamed) when no installed font has
// the name's family (the generic families sans-serif, serif and monospace always have one).
TFontFile FontFileNamed(const std::string& name);
// fontconfig's best match for a pattern ("Arial:bold:italic"), of another family when the one
// asked for is not installed (as a platform's own font matching substitutes); none without fonts.
std::optional<TFontFile> FontFileMatching(const std::string& pattern);
// An installed font that has a glyph for `code`, preferring ones like `family`.
std::optional<TFontFile> FallbackFontFor(char32_t code, const std::string& family);
