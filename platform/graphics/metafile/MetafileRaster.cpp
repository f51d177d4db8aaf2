// RasteriseMetafile reads the file into its display list and draws what the caller reads of it,
// in process (DisplayListRaster.h): no helper program, no display, no Qt.

#include "platform/graphics/MetafileRaster.h"

#include <algorithm>
#include <new>
#include <string>

#include "core/Exception.h"
#include "platform/graphics/ByteSource.h"
#include "platform/graphics/ImageSink.h"
#include "platform/graphics/MetaDisplayList.h"
#include "platform/graphics/PictureLimits.h"
#include "platform/graphics/metafile/DisplayListRaster.h"
#include "platform/graphics/metafile/MetafilePaintCost.h"
#include "platform/graphics/metafile/MetafileReaders.h"

namespace {

// The fitted picture is drawn up to this many times the size it takes in the panel each way,
// within this many pixels: enough for the panel's area averaging to smooth its edges.
constexpr std::int64_t kFitOversample = 4;
// This cap lowers only the oversampling factor, never the fitted size: the loop in FitPlan stops
// at a factor of 1. A 128 x 32 fit at four times each way is 512 x 128, or 65,536 pixels, well
// within it.
constexpr std::int64_t kFitPixels = std::int64_t{1} << 20;
// Being noreturn lets ListOf end in its catch block without a return value, and the refusing cases
// in Draw stand without a break.
[[noreturn]] void Refuse(const std::string& reason) {
    ThrowInvalidGraphic(TMessage::BadMetafile, reason);
}

// What to draw, and where its image lies in the picture.
struct TPlan {
    metafile::TRasterView request;
    // Planning sets only where the image lies; the pixels come from Draw, and the picture's size
    // from RasteriseMetafile.
    TMetafileRaster raster;
};

// Cuts the asked region to the picture and draws it unscaled. A region wholly outside gives a
// width or height of zero, which callers must test before they call Draw.
TPlan RegionPlan(const TMetafileTarget& target, int pictureWidth, int pictureHeight) {
    TPlan plan;
    const std::int64_t left = std::clamp<std::int64_t>(target.left, 0, pictureWidth);
    const std::int64_t top = std::clamp<std::int64_t>(target.top, 0, pictureHeight);
    // The right edge is counted from the asked left, not the clamped one, so the part cut off
    // isn't added back: left -10 and width 30 give 0 to 20. Clamping from `left` up keeps the
    // width from going negative.
    const std::int64_t right =
        std::clamp<std::int64_t>(target.left + std::max(0, target.width), left, pictureWidth);
    const std::int64_t bottom =
        std::clamp<std::int64_t>(target.top + std::max(0, target.height), top, pictureHeight);
    plan.raster.left = left;
    plan.raster.top = top;
    plan.request.width = static_cast<int>(right - left);
    plan.request.height = static_cast<int>(bottom - top);
    plan.request.originX = static_cast<double>(left);
    plan.request.originY = static_cast<double>(top);
    plan.request.scaleX = plan.request.scaleY = 1;
    return plan;
}

// The size the panel's area averaging gives a picture larger than the panel: the side that
// limits the scale fills the panel, the other keeps the ratio.
std::pair<std::int64_t, std::int64_t> FittedSize(std::int64_t w, std::int64_t h,
                                                 std::int64_t panelW, std::int64_t panelH) {
    // Compares panelW / w with panelH / h by cross-multiplying, so no fraction is lost. For 1000 x
    // 200 in 128 x 32, 25600 <= 32000, so the width limits and the height is (25600 + 500) / 1000
    // = 26. Adding half the divisor rounds to nearest, and a very thin picture keeps at least one
    // pixel.
    if (panelW * h <= panelH * w)
        return {panelW, std::max<std::int64_t>(1, (h * panelW + w / 2) / w)};
    return {std::max<std::int64_t>(1, (w * panelH + h / 2) / h), panelH};
}

TPlan FitPlan(const TMetafileTarget& target, int pictureWidth, int pictureHeight) {
    const std::int64_t panelW = std::max(1, target.width), panelH = std::max(1, target.height);
    // A picture that fits the panel is never enlarged; it is drawn whole at its own size.
    if (pictureWidth <= panelW && pictureHeight <= panelH) {
        return RegionPlan(TMetafileTarget::Region(0, 0, pictureWidth, pictureHeight), pictureWidth,
                          pictureHeight);
    }
    const auto [fittedW, fittedH] = FittedSize(pictureWidth, pictureHeight, panelW, panelH);
    // The whole-number ratios keep the drawing from growing larger than the picture itself. For
    // 1000 x 200 fitted to 128 x 26 both are 7, so the factor is 4 and the image 512 x 104.
    std::int64_t times = std::max<std::int64_t>(
        1, std::min({kFitOversample, pictureWidth / fittedW, pictureHeight / fittedH}));
    while (times > 1 && times * fittedW * times * fittedH > kFitPixels) --times;
    TPlan plan;
    plan.request.width = static_cast<int>(times * fittedW);
    plan.request.height = static_cast<int>(times * fittedH);
    // Each side has its own scale because the fitted size was rounded: 512 / 1000 is 0.512 but 104
    // / 200 is 0.52. One shared scale would miss the image's edge or run past it.
    plan.request.scaleX = static_cast<double>(plan.request.width) / pictureWidth;
    plan.request.scaleY = static_cast<double>(plan.request.height) / pictureHeight;
    return plan;
}

// Returns once the image is drawn; the refusals listed here and a lack of memory leave as the
// metafile exception, so callers need no status check.
void Draw(const TMetaDisplayList& list, TPlan& plan) {
    try {
        switch (metafile::RasteriseDisplayList(list, plan.request, kConversionPaintBudget,
                                               plan.raster.image)) {
            case metafile::TRasterOutcome::Drawn:
                return;
            case metafile::TRasterOutcome::TooMuchWork:
                Refuse(N_("more drawing in view than a conversion may take"));
            case metafile::TRasterOutcome::TooLong:
                Refuse(N_("metafile drawing took too long"));
        }
    } catch (const std::bad_alloc&) {
        Refuse(N_("out of memory"));
    }
}

// The file's display list, within what a conversion holds.
TMetaDisplayList ListOf(std::span<const std::uint8_t> bytes) {
    try {
        return metafile::ReadMetafile(bytes, metafile::kConversionListBytes);
    } catch (const std::bad_alloc&) {
        Refuse(N_("out of memory"));
    }
}

void Stream(const TArgbImage& image, std::int64_t left, std::int64_t top, TImageSink& sink) {
    for (int y = 0; y < image.height; ++y)
        sink.Pixels(static_cast<int>(top + y), static_cast<int>(left), 1, image.width,
                    image.pixels.data() +
                        static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width));
}

}  // namespace

TMetafileRaster RasteriseMetafile(std::span<const std::uint8_t> bytes,
                                  const TMetafileTarget& target) {
    const TMetaDisplayList list = ListOf(bytes);
    const int width = list.width, height = list.height;
    TPlan plan = target.kind == TMetafileTarget::TKind::Fit ? FitPlan(target, width, height)
                                                            : RegionPlan(target, width, height);
    // Set after planning, as the plan is assigned whole, and even for an empty region, so the
    // caller still learns the picture's size.
    plan.raster.pictureWidth = width;
    plan.raster.pictureHeight = height;
    if (plan.request.width > 0 && plan.request.height > 0) Draw(list, plan);
    // A member isn't moved implicitly on return, so without the move the pixels would be copied.
    return std::move(plan.raster);
}

TArgbImage RasteriseMetafile(std::span<const std::uint8_t> bytes) {
    // The oversized region is clamped to the picture, which gives all of it at its own size.
    return RasteriseMetafile(bytes, TMetafileTarget::Region(0, 0, INT32_MAX, INT32_MAX)).image;
}

void StreamMetafile(std::span<const std::uint8_t> bytes, TImageSink& sink, int fitWidth,
                    int fitHeight) {
    const TMetaDisplayList list = ListOf(bytes);
    const int width = list.width, height = list.height;
    // Checked before the sink is opened, and against the picture's own size even when fitting. The
    // product is taken in 64 bits because 70000 x 70000 already overflows 32.
    if (std::uint64_t(width) * std::uint64_t(height) > sink.maxPixels)
        ThrowAboveBudget(width, height, sink.maxPixels);
    TPlan plan;
    TImageWindow window;
    // Both sides must be positive to fit; otherwise the picture goes out at its own size.
    if (fitWidth > 0 && fitHeight > 0) {
        plan = FitPlan(TMetafileTarget::Fit(fitWidth, fitHeight), width, height);
        // Here the window only decides whether to draw at all: the whole fitted image is streamed.
        window = sink.Open(plan.request.width, plan.request.height);
    } else {
        // The sink must be opened before planning, since the window it returns is the only region
        // drawn.
        window = sink.Open(width, height);
        plan =
            RegionPlan(TMetafileTarget::Region(window.left, window.top, window.right - window.left,
                                               window.bottom - window.top),
                       width, height);
    }
    if (!window.Empty() && plan.request.width > 0 && plan.request.height > 0) {
        Draw(list, plan);
        Stream(plan.raster.image, plan.raster.left, plan.raster.top, sink);
    }
    // Reached for an empty window too, but not when Draw throws.
    sink.End();
}

void StreamMetafile(TByteSource& source, TImageSink& sink, int fitWidth, int fitHeight) {
    // Tested before the whole file is viewed as one span; a file of exactly the limit passes.
    if (source.Size() > kPictureFileLimit) ThrowReadError(N_("file too large"));
    StreamMetafile(source.View(0, static_cast<std::size_t>(source.Size())), sink, fitWidth,
                   fitHeight);
}
