// The metafile reader on arbitrary bytes. Only the reader's own exceptions may leave it, and what
// it yields must keep the display list's promises (finite, bounded coordinates; normalised boxes;
// contours that add up; images whose pixels match their size; clip boxes the right way round),
// and every refusal must carry its reason; anything else is a finding. What reads well is drawn
// as a conversion draws it, the panel's region and the whole picture fitted into the panel.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <span>

#include "core/Exception.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/MetaDisplayList.h"
#include "platform/graphics/MetafileRaster.h"

// What reads well is drawn, texts with fontconfig's fonts, and fontconfig loses a little of what
// it allocates reading its configuration, once a process: no leak of ours, but the fuzzer's leak
// check would call the first text a finding.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

void CheckItem(const TMetaItem& item) {
    for (const TMetaPoint& p : item.points) {
        Require(std::isfinite(p.x) && std::isfinite(p.y));
        Require(std::abs(p.x) <= 1e6 && std::abs(p.y) <= 1e6);
    }
    Require(std::isfinite(item.pen.width) && std::isfinite(item.fontHeight));
    if (item.clipped) {
        for (const TMetaPoint& p : item.clipBox) Require(std::isfinite(p.x) && std::isfinite(p.y));
        Require(item.clipBox[0].x <= item.clipBox[1].x && item.clipBox[0].y <= item.clipBox[1].y);
    }
    switch (item.shape) {
        case TMetaShape::Rectangle:
        case TMetaShape::Ellipse:
        case TMetaShape::Image:
            Require(item.points.size() == 2);
            Require(item.points[0].x <= item.points[1].x && item.points[0].y <= item.points[1].y);
            break;
        case TMetaShape::Polygon:
            Require(item.contourSizes.empty() ||
                    std::accumulate(item.contourSizes.begin(), item.contourSizes.end(),
                                    std::uint64_t{0}) == item.points.size());
            break;
        case TMetaShape::Text:
            Require(item.points.size() == 1);
            break;
        case TMetaShape::Polyline:
            break;
    }
    if (item.shape == TMetaShape::Image) {
        Require(item.image.width > 0 && item.image.height > 0);
        Require(item.image.pixels.size() ==
                static_cast<std::size_t>(item.image.width) * item.image.height);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        TMetafile metafile;
        metafile.LoadFromBytes(std::span<const std::uint8_t>(data, size));
        const TMetaDisplayList& list = metafile.DisplayList();
        Require(list.width >= 1 && list.height >= 1 && list.width <= 16384 && list.height <= 16384);
        for (const TMetaItem& item : list.items) CheckItem(item);
        const std::span<const std::uint8_t> bytes(data, size);
        for (const TMetafileTarget& target :
             {TMetafileTarget::Region(0, 0, 128, 32), TMetafileTarget::Fit(128, 32)}) {
            try {
                const TMetafileRaster raster = RasteriseMetafile(bytes, target);
                Require(raster.image.pixels.size() ==
                        static_cast<std::size_t>(raster.image.width) * raster.image.height);
            } catch (const Exception& e) {
                Require(!e.Reason().empty());
            }
        }
    } catch (const Exception& e) {
        Require(!e.Reason().empty());  // every refusal says why
    }
    return 0;
}
