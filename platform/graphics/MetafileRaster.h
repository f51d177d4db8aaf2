#pragma once

#include <cstdint>
#include <span>

#include "platform/graphics/Graphics.h"

// Metafiles drawn as the window draws them, on a transparent ground (alpha 0 where nothing is
// drawn), without a display, so that the command line can use them in build scripts. Only what
// the caller reads is drawn, so the work and the memory follow the panel, not the picture's own
// size.

// What of the picture to draw.
struct TMetafileTarget {
    enum class TKind { Region, Fit };
    TKind kind = TKind::Region;
    // Region: the picture's pixels [left, left + width) x [top, top + height), cut to the
    // picture. Fit: the whole picture, to be scaled into a width x height panel.
    std::int64_t left = 0, top = 0;
    int width = 0, height = 0;

    static TMetafileTarget Region(std::int64_t left, std::int64_t top, int width, int height) {
        return {TKind::Region, left, top, width, height};
    }
    static TMetafileTarget Fit(int panelWidth, int panelHeight) {
        return {TKind::Fit, 0, 0, panelWidth, panelHeight};
    }
};

struct TMetafileRaster {
    // Region: the part of the picture drawn, at its own size, whose top-left pixel is the
    // picture's (left, top); empty when the region misses the picture. Fit: the whole picture
    // drawn a few times the panel's size (or at its own size when it fits the panel), with the
    // proportions the panel's area averaging gives it, so that scaling it into the panel gives
    // the picture's fitted size; left and top are 0.
    TArgbImage image;
    std::int64_t left = 0, top = 0;
    int pictureWidth = 0, pictureHeight = 0;
};

// A bad file raises the metafile reader's exceptions; one that asks for more drawing than a
// conversion may take, or whose drawing can't be had, raises EInvalidGraphic with the metafile
// message.
TMetafileRaster RasteriseMetafile(std::span<const std::uint8_t> bytes,
                                  const TMetafileTarget& target);

// The whole picture at its own size.
TArgbImage RasteriseMetafile(std::span<const std::uint8_t> bytes);

class TByteSource;
class TImageSink;

// The metafile into a sink, drawing only what the sink reads: the window it opens on the picture,
// at the picture's own size; or, given a panel to fit it into, the whole picture at a few times
// its size there (TMetafileTarget::Fit), opened as an image of that size. The sink's pixel budget
// holds for the picture's own size either way.
void StreamMetafile(std::span<const std::uint8_t> bytes, TImageSink& sink, int fitWidth = 0,
                    int fitHeight = 0);
// The same from a file's bytes (read whole, up to the readers' file limit).
void StreamMetafile(TByteSource& source, TImageSink& sink, int fitWidth = 0, int fitHeight = 0);
