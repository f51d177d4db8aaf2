// The input stage: a picture file of any kind the command line takes, through the ink rule, into
// panel-sized grids, with the warnings a user is owed on the way.
#include "platform/input/Input.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "core/Exception.h"
#include "core/PathRule.h"
#include "core/ink/InkRules.h"
#include "platform/graphics/ByteSource.h"
#include "platform/graphics/readers/PictureKinds.h"
#include "platform/input/BitmapInk.h"

namespace {

// The reader of a path's extension among every kind; a name without one, or one no reader has,
// is refused before the file is opened.
const TPictureReader& ReaderOf(const std::string& path) {
    const std::string_view extension = ExtractFileExt(path);
    if (extension.empty())
        throw EInvalidGraphic(TMessage::NoExtension, {std::string(ExtractFileName(path))},
                              "no extension");
    const TPictureReader* reader = ReaderForExtension(extension, TReaderSet::All);
    if (!reader)
        throw EInvalidGraphic(TMessage::UnknownExtension, {std::string(extension)},
                              "unregistered extension");
    return *reader;
}

// The pictures to convert. A bitmap is read as the window reads it, keeping only what the region
// needs (and a pixel more each way, to tell a cropped picture from one that just fits).
std::vector<TArgbImage> PicturesOf(const std::string& path, TPanelSize panel,
                                   const TInkOptions& options, bool allFrames) {
    const TPictureReader& reader = ReaderOf(path);
    TReadRequest request;
    request.keep = options.fit ? TLoadOptions{} : RegionToKeep(panel, options);
    request.allFrames = allFrames;
    TFileSource file(path);
    return reader.read(file, request);
}

// What the warnings about the first picture rest on.
struct TFirstPicture {
    int width = 0;
    int height = 0;
    long grey = 0;         // under the white rule: region pixels neither white nor black
    long transparent = 0;  // under the white rule: region pixels not quite opaque
    bool paddedWithInk = false;
};

TFirstPicture FirstPictureOf(const TArgbImage& picture, const TPanelPixels& region,
                             const TInkGrid& grid, TPanelSize panel, const TInkOptions& options) {
    TFirstPicture first{picture.width, picture.height};
    if (options.fit) return first;
    if (options.WhiteRule()) {
        for (int y = 0; y < panel.height; ++y)
            for (int x = 0; x < panel.width; ++x) {
                const std::size_t at = static_cast<std::size_t>(y * panel.width + x);
                if (region.outside[at]) continue;
                const std::uint32_t rgb = region.rgb[at];
                first.grey += rgb != kWhiteRgb && rgb != 0;
                const std::int64_t sx = std::int64_t{options.offsetX} + x,
                                   sy = std::int64_t{options.offsetY} + y;
                first.transparent +=
                    picture.pixels[static_cast<std::size_t>(sy * picture.width + sx)] < 0xFF000000u;
            }
    }
    for (int y = 0; y < panel.height && !first.paddedWithInk; ++y)
        for (int x = 0; x < panel.width; ++x)
            if (region.outside[static_cast<std::size_t>(y * panel.width + x)] && grid.At(x, y)) {
                first.paddedWithInk = true;
                break;
            }
    return first;
}

// What the user is told about the first picture: where the white rule is likely not what was
// meant, and where the panel and the picture disagree in size.
void WarnAbout(const TFirstPicture& picture, TPanelSize panel, const TInkOptions& options,
               const TWarn& warn) {
    if (options.WhiteRule() && !options.fit) {
        if (picture.grey > 0) warn({TWarningKind::GreyAsInk, picture.grey, panel});
        if (picture.transparent > 0)
            warn({options.blackBackground ? TWarningKind::TransparentOnBlack
                                          : TWarningKind::TransparentOnWhite,
                  picture.transparent, panel});
    }
    if (options.fit) return;
    if (options.offsetX == 0 && options.offsetY == 0 &&
        (picture.width > panel.width || picture.height > panel.height))
        warn({TWarningKind::Cropped, 0, panel});
    if (picture.paddedWithInk) warn({TWarningKind::PaddedWithInk, 0, panel});
}

// A bitmap under the white rule takes the direct path: the same grid and warnings, without a
// colour for every pixel of a picture that may be far larger than the panel.
bool DirectBitmap(const std::string& path, const TInkOptions& options) {
    const TPictureReader* reader = ReaderForExtension(ExtractFileExt(path), TReaderSet::All);
    return options.WhiteRule() && !options.fit && reader && reader->kind == TPictureKind::Bitmap;
}

std::vector<TInkGrid> DirectInkGridsOf(const std::string& path, TPanelSize panel,
                                       const TInkOptions& options, const TWarn& warn) {
    TBitmapInk ink = WhiteRuleInkOf(path, panel, options);
    if (!options.quiet && warn) {
        const TFirstPicture first{ink.pictureWidth, ink.pictureHeight, ink.grey, 0,
                                  ink.pastTheEdges && !options.invert};
        WarnAbout(first, panel, options, warn);
    }
    std::vector<TInkGrid> grids;
    grids.push_back(std::move(ink.grid));
    return grids;
}

}  // namespace

std::vector<TInkGrid> InkGridsOf(const std::string& picturePath, TPanelSize panel,
                                 const TInkOptions& options, bool allFrames, const TWarn& warn) {
    if (DirectBitmap(picturePath, options))
        return DirectInkGridsOf(picturePath, panel, options, warn);
    const std::uint32_t background = options.blackBackground ? 0 : kWhiteRgb;
    const std::vector<TArgbImage> pictures = PicturesOf(picturePath, panel, options, allFrames);
    std::vector<TInkGrid> grids;
    grids.reserve(pictures.size());
    for (const TArgbImage& picture : pictures) {
        const TPanelPixels pixels =
            options.fit ? FittedInto(picture, panel, background)
                        : RegionOf(picture, panel, options.offsetX, options.offsetY, background);
        grids.push_back(InkGridOf(pixels, options));
        if (grids.size() == 1 && !options.quiet && warn)
            WarnAbout(FirstPictureOf(picture, pixels, grids.front(), panel, options), panel,
                      options, warn);
    }
    return grids;
}

std::vector<TPanelPixels> PanelPixelsOf(const std::string& picturePath, TPanelSize panel,
                                        const TInkOptions& options, bool allFrames,
                                        const TWarn& warn) {
    const std::uint32_t background = options.blackBackground ? 0 : kWhiteRgb;
    const std::vector<TArgbImage> pictures = PicturesOf(picturePath, panel, options, allFrames);
    std::vector<TPanelPixels> frames;
    frames.reserve(pictures.size());
    for (const TArgbImage& picture : pictures)
        frames.push_back(
            options.fit ? FittedInto(picture, panel, background)
                        : RegionOf(picture, panel, options.offsetX, options.offsetY, background));
    if (!pictures.empty() && !options.quiet && warn && !options.fit && options.offsetX == 0 &&
        options.offsetY == 0 &&
        (pictures.front().width > panel.width || pictures.front().height > panel.height))
        warn({TWarningKind::Cropped, 0, panel});
    return frames;
}
