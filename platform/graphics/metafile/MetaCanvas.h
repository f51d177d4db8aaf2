#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/graphics/MetaDisplayList.h"

// The drawing state that both metafile forms share, and the display list it draws into. The
// record readers decode their records and call this; it maps logical coordinates through the
// world transform, the window/viewport pair and the reference device to picture pixels.

namespace metafile {

[[noreturn]] void FailBadMetafile();
[[noreturn]] void FailShortHeader();

// Map modes as the formats number them.
enum TMapMode : std::uint32_t {
    kMmText = 1,
    kMmLoMetric = 2,
    kMmHiMetric = 3,
    kMmLoEnglish = 4,
    kMmHiEnglish = 5,
    kMmTwips = 6,
    kMmIsotropic = 7,
    kMmAnisotropic = 8,
};

// An affine map x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy (the formats' XFORM).
struct TAffine {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
    TMetaPoint Apply(TMetaPoint p) const {
        return {m11 * p.x + m21 * p.y + dx, m12 * p.x + m22 * p.y + dy};
    }
    // This map applied first, then `then`.
    TAffine Then(const TAffine& then) const;
    bool Finite() const;
    bool AxisAligned() const { return m12 == 0 && m21 == 0; }
};

// A pen as the metafile states it: width in logical units unless cosmetic.
struct TDcPen {
    bool visible = true;
    TColor colour = clBlack;
    double width = 0;
    bool cosmetic = true;
    TMetaDash dash = TMetaDash::Solid;
};

struct TDcFont {
    double height = 0;  // logical units, as the record has it (the sign chooses cell or character)
    std::uint8_t charset = 0;
    std::string face;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    double escapement = 0;  // tenths of a degree
};

enum class TArcKind {
    Arc,    // the curve alone
    ArcTo,  // a line from the position to the curve, the curve; the position moves to its end
    Chord,  // the curve closed by a straight line
    Pie,    // the curve closed through the ellipse's centre
};

// One character of a text record, and how many of the record's units (bytes, or UTF-16 code
// units) it took: the record gives that many advances for it.
struct TTextChar {
    std::string utf8;
    std::uint32_t units = 1;
};
using TText = std::vector<TTextChar>;

struct TDcState {
    std::uint32_t mapMode = kMmText;
    TMetaPoint windowOrg{0, 0};
    TMetaPoint windowExt{1, 1};
    TMetaPoint viewportOrg{0, 0};
    TMetaPoint viewportExt{1, 1};
    TAffine world;
    TDcPen pen;
    TMetaBrush brush;
    TDcFont font;
    TColor textColour = clBlack;
    std::uint32_t textAlign = 0;
    bool windingFill = false;
    bool clockwiseArcs = false;
    bool clipped = false;
    TMetaPoint clipBox[2];      // in pixels, as a device keeps its clipping in device units
    TMetaPoint position{0, 0};  // the current position, logical
};

// How the reference device's units land on the picture: pixel = device * scale + offset, and how
// many device units make a millimetre (for the fixed map modes).
struct TDeviceFrame {
    double scaleX = 1, scaleY = 1, offsetX = 0, offsetY = 0;
    double unitsPerMmX = 96 / 25.4, unitsPerMmY = 96 / 25.4;
};

class TMetaCanvas {
public:
    TMetaCanvas(TMetaDisplayList& out, const TDeviceFrame& device, const TDcState& initial);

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

    // Embedded images share one pixel budget, so that many records can't add up to an
    // allocation no file justifies.
    void ChargeImagePixels(std::uint64_t pixels);

private:
    TAffine PageToPixel() const;
    TAffine LogicalToPixel() const { return state_.world.Then(PageToPixel()); }
    TMetaPoint ToPixel(TMetaPoint logical) const;
    // The points mapped to pixels, appended to `pixels`; the map is made once for all of them.
    void AppendPixels(std::vector<TMetaPoint>& pixels, std::span<const TMetaPoint> logical) const;
    double PixelScale() const;  // how long one logical unit is, in pixels
    double SizeLimit() const;
    TMetaPen PixelPen() const;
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
    std::uint64_t imagePixelsLeft_;
    std::size_t finishedPoints_ = 0;  // in every item but the last
};

// Text from the records, as UTF-8.
std::string Joined(const TText& text);
TText DecodeAnsi(std::span<const std::uint8_t> bytes, std::uint8_t charset);
TText DecodeUtf16(std::span<const std::uint8_t> littleEndian);
inline std::string AnsiToUtf8(std::span<const std::uint8_t> bytes, std::uint8_t charset) {
    return Joined(DecodeAnsi(bytes, charset));
}
inline std::string Utf16ToUtf8(std::span<const std::uint8_t> littleEndian) {
    return Joined(DecodeUtf16(littleEndian));
}

// An embedded DIB, decoded: `dib` holds its header, masks and palette, and its pixels too unless
// `bits` holds them apart (as enhanced metafile records do). The source rectangle (in the DIB's
// own pixels, y from the top of a top-down DIB and from the bottom of a bottom-up one, as the
// formats count it) is cut out when it lies inside the DIB. Nothing for a DIB that does not
// decode: that blit is not drawn. The image budget is charged by the header's claim before
// anything is decoded.
std::optional<TArgbImage> DecodeEmbeddedDib(TMetaCanvas& canvas, std::span<const std::uint8_t> dib,
                                            std::optional<std::span<const std::uint8_t>> bits,
                                            std::int64_t srcX, std::int64_t srcY,
                                            std::int64_t srcWidth, std::int64_t srcHeight);

}  // namespace metafile
