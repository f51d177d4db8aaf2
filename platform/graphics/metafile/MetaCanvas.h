#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/graphics/MetaDisplayList.h"
#include "platform/graphics/metafile/DrawingState.h"
#include "platform/graphics/metafile/RecordText.h"

// What both metafile forms draw on: the record handlers decode their records and call this; it
// maps logical coordinates through the world transform, the window/viewport pair and the
// reference device to picture pixels, and adds the items to the display list.

namespace metafile {

class TMetaCanvas {
public:
    // The items and points of `out` may take at most `listBytes`.
    TMetaCanvas(TMetaDisplayList& out, const TDeviceFrame& device, const TDcState& initial,
                std::size_t listBytes);

    TDcState& State() { return state_; }

    // Mapping. Calls that GDI would refuse (a zero extent, a non-finite transform) change nothing.
    void SetMapMode(std::uint32_t mode);
    void SetWindowOrg(double x, double y);
    void SetWindowExt(double x, double y);
    void SetViewportOrg(double x, double y);
    void SetViewportExt(double x, double y);
    void ScaleWindowExt(double xNum, double xDenom, double yNum, double yDenom);
    void ScaleViewportExt(double xNum, double xDenom, double yNum, double yDenom);
    void SetWorldTransform(const TAffine& xform);
    void ModifyWorldTransform(const TAffine& xform, std::uint32_t mode);

    // A negative level counts back from the newest save, a positive one names a save.
    void SaveDc();
    void RestoreDc(std::int64_t level);

    // Drawing, in logical coordinates.
    void MoveTo(TMetaPoint p);
    void LineTo(TMetaPoint p);
    void Polyline(std::span<const TMetaPoint> points);
    void PolylineTo(std::span<const TMetaPoint> points);
    void PolyBezier(std::span<const TMetaPoint> points);    // 1 + 3n points
    void PolyBezierTo(std::span<const TMetaPoint> points);  // 3n points from the position
    void Polygon(std::span<const TMetaPoint> points, std::span<const std::uint32_t> contourSizes);
    // The part of the ellipse in the box from the ray through `start` to the ray through `end`,
    // counterclockwise on screen unless the state says clockwise (equal rays: the whole ellipse).
    void Arc(TMetaPoint a, TMetaPoint b, TMetaPoint start, TMetaPoint end, TArcKind kind);
    // A line from the position to the circle's arc and the arc; angles in degrees.
    void AngleArc(TMetaPoint centre, double radius, double startAngle, double sweepAngle);
    void Rectangle(TMetaPoint a, TMetaPoint b);
    void Ellipse(TMetaPoint a, TMetaPoint b);
    // A blit without a source: the box filled with the brush (PATCOPY), black or white, without
    // an outline; other raster operations draw nothing.
    void PatternBlit(std::uint32_t rop, TMetaPoint a, TMetaPoint b);
    void Image(TMetaPoint a, TMetaPoint b, TArgbImage image);
    // `advances` (logical units, one per unit of the text) place each character where the
    // writer measured it; without them the text is one run that the painter's font lays out.
    void Text(TMetaPoint reference, const TText& text, std::span<const double> advances = {});

    // Clipping to boxes: one in logical units, one in the reference device's units (regions,
    // whose bounds are all we keep), or the path's bounds (which ends the path). Other ways of
    // combining regions leave the clipping as it is.
    enum class TClipCombine { Intersect, Replace };
    void ClipToBox(TMetaPoint a, TMetaPoint b, TClipCombine how);
    void ClipToDeviceBox(TMetaPoint a, TMetaPoint b, TClipCombine how);
    void ClipToPath(TClipCombine how);
    void ResetClip() { state_.clipped = false; }

    // Paths (enhanced metafiles): between BeginPath and EndPath the drawing calls build the path.
    void BeginPath();
    void EndPath() { inPathBracket_ = false; }
    void AbortPath();
    void CloseFigure();
    void FillPath() { PaintPath(false, true); }
    void StrokePath() { PaintPath(true, false); }
    void StrokeAndFillPath() { PaintPath(true, true); }

private:
    TAffine PageToPixel() const;
    TAffine LogicalToPixel() const { return state_.world.Then(PageToPixel()); }
    TMetaPoint ToPixel(TMetaPoint logical) const;
    // The points mapped to pixels, appended to `pixels`; the map is made once for all of them.
    void AppendPixels(std::vector<TMetaPoint>& pixels, std::span<const TMetaPoint> logical) const;
    double PixelScale() const;  // how long one logical unit is, in pixels
    double SizeLimit() const;
    TMetaPen PixelPen() const;
    std::shared_ptr<const TMetaDashPattern> PixelPattern() const;
    TMetaItem& NewItem(TMetaShape shape);
    void AddBox(TMetaShape shape, TMetaPoint a, TMetaPoint b);
    void FillBox(TMetaPoint a, TMetaPoint b, TColor colour);
    void AddSegment(TMetaPoint from, TMetaPoint to);
    void AppendToFigure(std::span<const TMetaPoint> logical);
    void PaintPath(bool stroke, bool fill);
    void ClipToPixelBox(TMetaPoint a, TMetaPoint b, TClipCombine how);
    void AddText(TMetaPoint pixel, std::string text, TMetaTextAnchorX anchorX);
    std::vector<TMetaPoint> FlattenBeziers(TMetaPoint start, std::span<const TMetaPoint> controls);

    struct TFigure {
        std::vector<TMetaPoint> points;  // pixels
        bool closed = false;
    };

    TMetaDisplayList& out_;
    TDeviceFrame device_;
    TDcState state_;
    std::vector<TDcState> saved_;
    bool inPathBracket_ = false;
    std::vector<TFigure> path_;
    std::size_t finishedPoints_ = 0;  // in every item but the last
    std::size_t listBytes_;
    struct TPatternCache {
        std::shared_ptr<const std::vector<double>> source;
        double scale = 0;
        std::shared_ptr<const TMetaDashPattern> pixels;
    };
    mutable TPatternCache pattern_;
};

}  // namespace metafile
