#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "core/Colour.h"
#include "platform/graphics/Graphics.h"

class TByteSource;

// Decoded device-independent bitmap pixels.
struct TDibPixels {
    int width = 0;  // of what was kept (at most TLoadOptions' keepWidth x keepHeight)
    int height = 0;
    TColourBuffer colours;            // 0x00BBGGRR, rows top to bottom
    std::vector<std::uint8_t> alpha;  // one per pixel when the DIB carries alpha, else empty
    // With TDibOptions::classOf: one per pixel, and no colours.
    std::vector<std::uint8_t, TUninitialisedAllocator<std::uint8_t>> classes;
    std::size_t pixelDataEnd = 0;  // offset in the input just past the pixel array
    bool bottomUp = true;          // how the rows were stored (an icon's AND mask follows suit)
};

struct TDibOptions {
    // The header's height counts the colour image and the AND mask of an icon image.
    bool iconImage = false;
    TLoadOptions keep;
};

// What a caller makes of each colour (alpha aside), for decoding into classes: one class for
// white, one for black, one for every other colour, so that a row's bytes are classified as they
// are read, with no colour made.
struct TColourClasses {
    std::uint8_t white = 0, black = 0, other = 0;
    std::uint8_t Of(TColor colour) const {
        const TColor rgb = colour & 0x00FFFFFF;
        return rgb == 0x00FFFFFF ? white : rgb == 0 ? black : other;
    }
};

// Decodes a DIB that starts with its info header (BITMAPCOREHEADER or a BITMAPINFOHEADER
// family header), followed by masks, palette and pixels. Throws EReadError when the bytes end
// inside the header and EInvalidGraphic(TMessage::BadBitmap) for anything inconsistent.
TDibPixels DecodeDib(std::span<const std::uint8_t> dib, const TDibOptions& options = {});

// The same for a DIB whose pixel array is held apart from its header (as metafile records keep
// them): `info` holds the header, any masks and the palette; `bits` the pixel array, and
// pixelDataEnd is then an offset in `bits`. A palette shorter than the header says is bad.
TDibPixels DecodeDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits,
                     const TDibOptions& options = {});

// Decodes a whole bitmap file (file header first); same failures.
TDibPixels DecodeBitmapFile(std::span<const std::uint8_t> file, const TLoadOptions& keep = {});
// The same, reading only the headers, the palette and the rows it keeps (the whole stream of an
// RLE bitmap); the rest is checked against the header by its size. A source cut short ends in
// EReadError.
TDibPixels DecodeBitmapFile(TByteSource& file, const TLoadOptions& keep = {});

// The same as one class a pixel, with the same checks and failures. An indexed bitmap's classes
// are found once a palette entry, a 24-bit one's from its rows' bytes; no colour of a pixel is
// made for either.
TDibPixels DecodeBitmapClasses(TByteSource& file, const TLoadOptions& keep,
                               const TColourClasses& classes);

// Where DecodeBitmapRows sends a bitmap's kept area.
class TBitmapRows {
public:
    virtual ~TBitmapRows() = default;
    // The kept area's size, once the header has been checked and before any pixel is decoded.
    virtual void Begin(int width, int height) = 0;
    // Kept row y's colours (its width of them), the rows top to bottom.
    virtual void Row(int y, const TColor* colours) = 0;
};

// DecodeBitmapFile's colours, row by row: an uncompressed bitmap is read and decoded a band of
// rows at a time, so that neither its bytes nor its colours are ever held whole (an RLE bitmap's
// stream is decoded whole first). Same checks and failures.
void DecodeBitmapRows(TByteSource& file, const TLoadOptions& keep, TBitmapRows& rows);

// The pixels with alpha: opaque where the DIB has none, or where its alpha is zero everywhere.
TArgbImage ToArgb(const TDibPixels& pixels);
