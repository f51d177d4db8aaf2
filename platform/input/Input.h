#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "core/InkGrid.h"
#include "core/ink/InkOptions.h"
#include "core/ink/InkRules.h"
#include "platform/graphics/PictureLimits.h"
#include "platform/graphics/readers/PictureKinds.h"

// What the user is owed a word about when a picture is converted: where the white rule is likely
// not what was meant, and where the panel and the picture disagree in size. Each front end says it
// in its own words.
enum class TWarningKind {
    GreyAsInk,           // count: region pixels neither white nor black
    TransparentOnWhite,  // count: region pixels not quite opaque
    TransparentOnBlack,
    Cropped,                // the picture is larger than the panel
    PaddedWithInk,          // the picture does not fill the panel
    FirstFrameOnly,         // count: the frames of an animation converted without them all
    OrientationNotApplied,  // count: the EXIF orientation of a JPEG converted as stored
    MissingGlyph,           // count: the code of a character of the text no installed font has
    TextCut,                // the text reaches beyond the panel's edges and is cut there
};

struct TWarning {
    TWarningKind kind;
    long count = 0;
    TPanelSize panel;
    // MissingGlyph: every character of the text no installed font has, in order of appearance
    // (count is the first of them).
    std::u32string codes{};
};

using TWarn = std::function<void(const TWarning& warning)>;
// Where each frame goes as soon as it is made, for a caller that packs it at once: then no frame
// is kept, and the functions below return none.
using TTakeGrid = std::function<void(TInkGrid& frame)>;
using TTakePixels = std::function<void(TPanelPixels& frame)>;

// The panel-sized ink grids of a picture as it shows, before any turn: one, or each frame of an
// animation when allFrames. Bitmaps are read as the window reads them; PNG, JPEG, GIF, icons and
// metafiles are composited onto the background first. Failures are exceptions of the Exception
// family.
// A picture above maxPixels is refused before it is decoded (a bitmap under the white rule and
// not fitted is read as the window reads it, whatever its size); memory that runs out ends in
// EOutOfMemory. A JPEG is turned as its EXIF orientation says under exifOrientation, else
// converted as stored (with a warning when it says otherwise). An animation read whole with more
// than maxFrames frames is refused at the first frame beyond them (an APNG before any).
std::vector<TInkGrid> InkGridsOf(const std::string& picturePath, TPanelSize panel,
                                 const TInkOptions& options, bool allFrames, const TWarn& warn,
                                 std::uint64_t maxPixels = kDefaultMaxPixels,
                                 bool exifOrientation = false, int maxFrames = kDefaultMaxFrames,
                                 const TTakeGrid& take = {});

// The panel-sized colours of a picture (composited onto the background, which also lies beyond
// its edges), for grey and colour panels: one, or each frame when allFrames. The one warning is
// for a picture the region crops.
std::vector<TPanelPixels> PanelPixelsOf(
    const std::string& picturePath, TPanelSize panel, const TInkOptions& options, bool allFrames,
    const TWarn& warn, std::uint64_t maxPixels = kDefaultMaxPixels, bool exifOrientation = false,
    int maxFrames = kDefaultMaxFrames, const TTakePixels& take = {});

// Every image of a picture file decoded whole (each frame of an animation as it shows), for a front
// end that keeps it and converts its region again as the options change. The reader is the one of
// the path's extension, refused as InkGridsOf refuses it, and so is a picture above maxPixels.
// A picture file's size (its first frame's; a metafile's as drawn), read with as little decoding
// as its reader allows: the sink takes no pixels. Refused as InkGridsOf refuses the picture.
TPanelSize PictureSizeOf(const std::string& picturePath,
                         std::uint64_t maxPixels = kDefaultMaxPixels);

// Each frame's time in milliseconds (0 where the kind has none) goes into `delays` when given.
// The frames together may hold maxKeptPixels pixels, and there may be maxFrames of them: an
// animation beyond either is refused at the frame that passes it, before it is decoded. Memory
// that runs out ends in EOutOfMemory. Without allFrames, only an animation's first frame.
std::vector<TArgbImage> DecodedPicture(
    const std::string& picturePath, std::uint64_t maxPixels = kDefaultMaxPixels,
    std::vector<int>* delays = nullptr,
    std::uint64_t maxKeptPixels = std::numeric_limits<std::uint64_t>::max(),
    int maxFrames = std::numeric_limits<int>::max(), bool allFrames = true);

// The warnings about such a picture whose panel region (or fit) `pixels` became `grid` under the
// options: those InkGridsOf gives for the same picture read from its file.
std::vector<TWarning> WarningsOfRegion(const TArgbImage& picture, const TPanelPixels& pixels,
                                       const TInkGrid& grid, TPanelSize panel,
                                       const TInkOptions& options);

// A picture already in memory (read from standard input), of a kind its signature told. It is
// streamed through the kind's reader, a bitmap too.
struct TPictureBytes {
    std::span<const std::uint8_t> bytes;
    TPictureKind kind;
};
std::vector<TInkGrid> InkGridsOf(const TPictureBytes& picture, TPanelSize panel,
                                 const TInkOptions& options, bool allFrames, const TWarn& warn,
                                 std::uint64_t maxPixels = kDefaultMaxPixels,
                                 bool exifOrientation = false, int maxFrames = kDefaultMaxFrames,
                                 const TTakeGrid& take = {});
// A picture piped in (standard input), read as a file's picture is: its kind decided by its first
// bytes, and refused at once when they begin no kind a reader takes (EReadError, NotAPicture);
// then the rest, up to the bound a picture file is read whole within (PipedPictureTooLarge), or
// for a PNG, GIF or JPEG that a long tail follows, up to where the picture ends.
struct TPipedPicture {
    std::vector<std::uint8_t> bytes;
    TPictureKind kind;
};
TPipedPicture ReadPipedPicture(std::FILE* stream);

std::vector<TPanelPixels> PanelPixelsOf(
    const TPictureBytes& picture, TPanelSize panel, const TInkOptions& options, bool allFrames,
    const TWarn& warn, std::uint64_t maxPixels = kDefaultMaxPixels, bool exifOrientation = false,
    int maxFrames = kDefaultMaxFrames, const TTakePixels& take = {});
