// The conversion's drawing of a display list, on Anti-Grain Geometry: its stroker and dasher
// for wide and dashed pens, its Bresenham stepping for one-pixel ones, its curves, transforms
// and smoothing scanline rasteriser for texts from FreeType outlines (through the fonts room).
// Shapes are filled by pixel centres (CentreFill.h), as the window's painter fills them. The
// skipping, cutting and costing of items is the window painter's own (MetafileClipping.h), so both
// refuse and cut alike.

#include "platform/graphics/metafile/DisplayListRaster.h"

// AGG defines its sRGB tables as static members in its headers, so every program that links
// this file would build them (some 190 000 instructions of pow calls) before main,
// though nothing here draws in sRGB. Declared as specialisations without a definition, they are
// never built; a use of one would fail to link.
#include <agg_gamma_lut.h>
namespace agg {
template <>
sRGB_lut<float> sRGB_conv_base<float>::lut;
template <>
sRGB_lut<int16u> sRGB_conv_base<int16u>::lut;
template <>
sRGB_lut<int8u> sRGB_conv_base<int8u>::lut;
}  // namespace agg

#include <agg_conv_curve.h>
#include <agg_conv_dash.h>
#include <agg_conv_stroke.h>
#include <agg_conv_transform.h>
#include <agg_dda_line.h>
#include <agg_gamma_functions.h>
#include <agg_path_storage.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_scanline_u.h>
#include <agg_span_allocator.h>
#include <agg_trans_affine.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>
#include <memory>
#include <numbers>
#include <string>

#include "platform/fonts/Codes.h"
#include "platform/fonts/Font.h"
#include "platform/fonts/FontError.h"
#include "platform/graphics/metafile/CentreFill.h"
#include "platform/graphics/metafile/MetafileClipping.h"

namespace metafile {

namespace {

// Little-endian 0xAARRGGBB words are B, G, R, A bytes; the buffer holds premultiplied colours
// until the end.
using TPixels = agg::pixfmt_bgra32;
using TBase = agg::renderer_base<TPixels>;
using TRasteriser = agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl>;

// Processor time for one picture: a file whose drawing outruns the cost's estimate still ends.
// The sanitizer build runs the same drawing several times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kProcessorSeconds = 20;
#else
constexpr double kProcessorSeconds = 1;
#endif

// The formats draw a miter whole while it is at most ten pen widths from its inner corner to its
// tip; the stroker measures from the joint in half widths.
constexpr double kMiterLimit = 10;

agg::rgba8 ColourOf(TColor colour) {
    return agg::rgba8(RedOf(colour), GreenOf(colour), BlueOf(colour), 255);
}

// The hatches are 8 x 8 patterns fixed to the image's pixels, as the window's painter sets them.
bool HatchInk(TMetaHatch hatch, int x, int y) {
    const int u = x & 7, v = y & 7;
    const bool horizontal = v == 3, vertical = u == 4;
    const bool forward = u == v, backward = ((u + v) & 7) == 7;
    switch (hatch) {
        case TMetaHatch::Horizontal:
            return horizontal;
        case TMetaHatch::Vertical:
            return vertical;
        case TMetaHatch::ForwardDiagonal:
            return forward;
        case TMetaHatch::BackwardDiagonal:
            return backward;
        case TMetaHatch::Cross:
            return horizontal || vertical;
        case TMetaHatch::DiagonalCross:
            return forward || backward;
        case TMetaHatch::None:
            break;
    }
    return true;
}

// The brush colour where the hatch has ink, nothing between.
class THatchSpans {
public:
    THatchSpans(agg::rgba8 colour, TMetaHatch hatch) : colour_(colour), hatch_(hatch) {}
    void prepare() {}
    void generate(agg::rgba8* span, int x, int y, unsigned length) const {
        for (unsigned i = 0; i < length; ++i)
            span[i] =
                HatchInk(hatch_, x + static_cast<int>(i), y) ? colour_ : agg::rgba8(0, 0, 0, 0);
    }

private:
    agg::rgba8 colour_;
    TMetaHatch hatch_;
};

// The lengths of a dash pattern in image pixels, dash and gap in turn. The formats' own patterns
// count the pen's width, at least a pixel.
std::vector<double> DashLengths(const TMetaPen& pen, double unit) {
    std::vector<double> lengths;
    switch (pen.dash) {
        case TMetaDash::Dash:
            lengths = {4, 2};
            break;
        case TMetaDash::Dot:
            lengths = {1, 2};
            break;
        case TMetaDash::DashDot:
            lengths = {4, 2, 1, 2};
            break;
        case TMetaDash::DashDotDot:
            lengths = {4, 2, 1, 2, 1, 2};
            break;
        case TMetaDash::User:
            if (pen.pattern) {
                for (const double length : *pen.pattern) lengths.push_back(length);
                unit = unit / std::max(1.0, pen.width);  // already in pixels
            }
            break;
        case TMetaDash::Solid:
            break;
    }
    for (double& length : lengths) length *= unit;
    return lengths;
}

std::string EscapedFace(const std::string& face) {
    std::string escaped;
    for (const char c : face) {
        if (c == '\\' || c == '-' || c == ':' || c == ',') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

const char* WeightName(int weight) {
    static constexpr const char* kNames[] = {"thin",    "extralight", "light",
                                             "regular", "medium",     "demibold",
                                             "bold",    "extrabold",  "black"};
    return kNames[std::clamp((weight + 50) / 100, 1, 9) - 1];
}

std::string PatternOf(const TMetaItem& item) {
    std::string pattern = item.fontFace.empty() ? "sans-serif" : EscapedFace(item.fontFace);
    pattern += ':';
    pattern += WeightName(item.fontWeight);
    if (item.italic) pattern += ":italic";
    return pattern;
}

int PixelSizeOf(const TMetaItem& item) {
    return std::max(1, static_cast<int>(std::lround(item.fontHeight)));
}

// The fonts of one drawing's texts, each opened once: the metafile's face, weight and slant, or
// what fontconfig offers for it, and for a character it lacks an installed font that has it.
// A text record makes an item a character, so there is nothing to shape: glyphs follow their
// advances.
class TTextFonts {
public:
    // None when no font can be had: the text draws nothing, as on a device without fonts.
    TFont* PrimaryFor(const TMetaItem& item) {
        const std::string pattern = PatternOf(item);
        auto found = primaries_.find(pattern);
        if (found == primaries_.end()) {
            const auto file = FontFileMatching(pattern);
            found = primaries_.emplace(pattern, file ? Opened(*file) : nullptr).first;
        }
        return found->second;
    }

    // The font that draws `code`: the primary, or one found for it; the primary's missing-glyph
    // box when none has it, or when this drawing has looked for more than a few already.
    TFont* FontFor(TFont* primary, char32_t code) {
        if (primary->HasGlyph(code)) return primary;
        auto found = fallbacks_.find(code);
        if (found == fallbacks_.end()) {
            TFont* font = nullptr;
            if (fallbacks_.size() < kFallbackLookups) {
                if (const auto file = FallbackFontFor(code, primary->Family()))
                    font = Opened(*file);
            }
            found = fallbacks_.emplace(code, font).first;
        }
        return found->second ? found->second : primary;
    }

    // The font at the size, set only when it changes.
    static void Size(TFont& font, int pixels) {
        if (font.Face()->size && font.Face()->size->metrics.y_ppem == pixels) return;
        font.SetPixelSize(pixels);
    }

private:
    // Each lookup asks fontconfig to sort every installed font.
    static constexpr std::size_t kFallbackLookups = 32;

    TFont* Opened(const TFontFile& file) {
        const std::string key = file.path + '#' + std::to_string(file.index);
        auto found = files_.find(key);
        if (found == files_.end()) {
            std::unique_ptr<TFont> font;
            try {
                font = std::make_unique<TFont>(TFont::OpenFile(file));
            } catch (const EFontError&) {
                // A font file that can't be read draws nothing.
            }
            found = files_.emplace(key, std::move(font)).first;
        }
        return found->second.get();
    }

    std::map<std::string, std::unique_ptr<TFont>> files_;
    std::map<std::string, TFont*> primaries_;
    std::map<char32_t, TFont*> fallbacks_;
};

// Glyph outlines into a path, in pixels with y down, from the pen at (x, 0).
struct TOutlineSink {
    agg::path_storage* path;
    double x;
    double X(const FT_Vector* v) const { return x + static_cast<double>(v->x) / 64; }
    static double Y(const FT_Vector* v) { return -static_cast<double>(v->y) / 64; }
};

int MoveTo(const FT_Vector* to, void* user) {
    auto* sink = static_cast<TOutlineSink*>(user);
    sink->path->close_polygon();
    sink->path->move_to(sink->X(to), TOutlineSink::Y(to));
    return 0;
}
int LineTo(const FT_Vector* to, void* user) {
    auto* sink = static_cast<TOutlineSink*>(user);
    sink->path->line_to(sink->X(to), TOutlineSink::Y(to));
    return 0;
}
int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* sink = static_cast<TOutlineSink*>(user);
    sink->path->curve3(sink->X(control), TOutlineSink::Y(control), sink->X(to),
                       TOutlineSink::Y(to));
    return 0;
}
int CubicTo(const FT_Vector* first, const FT_Vector* second, const FT_Vector* to, void* user) {
    auto* sink = static_cast<TOutlineSink*>(user);
    sink->path->curve4(sink->X(first), TOutlineSink::Y(first), sink->X(second),
                       TOutlineSink::Y(second), sink->X(to), TOutlineSink::Y(to));
    return 0;
}

// The glyph's outline from the pen at x, and the pen's advance. Hinted, the outline is fitted to
// the pixel rows, as glyphs drawn upright at their own size are (crisper on a one-bit panel);
// else left as designed, to be turned or scaled.
double AppendGlyph(const TFont& font, unsigned glyph, double x, bool hinted,
                   agg::path_storage& path) {
    FT_Face face = font.Face();
    if (!FT_IS_SCALABLE(face)) return 0;  // a bitmap font has no outlines to turn and scale
    const FT_Int32 hinting = hinted ? FT_LOAD_TARGET_LIGHT : FT_LOAD_NO_HINTING;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_BITMAP | hinting) != 0) return 0;
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return 0;
    static const FT_Outline_Funcs kFuncs = {MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    TOutlineSink sink{&path, x};
    FT_Outline_Decompose(&face->glyph->outline, &kFuncs, &sink);
    path.close_polygon();
    return static_cast<double>(face->glyph->linearHoriAdvance) / 65536;
}

// A band across the text (an underline or a strike-out), `top` rows below the baseline.
void AppendBand(agg::path_storage& path, double width, double top, double thickness) {
    path.move_to(0, top);
    path.line_to(width, top);
    path.line_to(width, top + thickness);
    path.line_to(0, top + thickness);
    path.close_polygon();
}

class TCanvas {
public:
    TCanvas(const TRasterView& view, std::uint32_t* pixels)
        : view_(view),
          buffer_(reinterpret_cast<agg::int8u*>(pixels), static_cast<unsigned>(view.width),
                  static_cast<unsigned>(view.height), view.width * 4),
          pixels_(buffer_),
          base_(pixels_) {
        rasteriser_.clip_box(-1, -1, view.width + 1, view.height + 1);
    }

    // What of the picture shows, in its own pixels.
    TPixelBox View() const {
        return {view_.originX, view_.originY, view_.originX + view_.width / view_.scaleX,
                view_.originY + view_.height / view_.scaleY};
    }

    void Draw(const TMetaItem& item, const TPixelBox& itemView) {
        Clip(item);
        switch (item.shape) {
            case TMetaShape::Image:
                DrawImage(item);
                break;
            case TMetaShape::Text:
                DrawText(item);
                break;
            default:
                DrawShape(item, itemView);
                break;
        }
    }

    // The premultiplied buffer as straight-alpha pixels.
    static void Unpremultiply(std::vector<std::uint32_t>& pixels) {
        for (std::uint32_t& p : pixels) {
            const std::uint32_t a = p >> 24;
            if (a == 0 || a == 255) continue;
            const auto channel = [&](int shift) {
                return std::min<std::uint32_t>(255, (((p >> shift) & 0xFF) * 255 + a / 2) / a);
            };
            p = a << 24 | channel(16) << 16 | channel(8) << 8 | channel(0);
        }
    }

private:
    double MapX(double x) const { return (x - view_.originX) * view_.scaleX; }
    double MapY(double y) const { return (y - view_.originY) * view_.scaleY; }
    double PenScale() const { return std::sqrt(view_.scaleX * view_.scaleY); }
    agg::trans_affine ViewTransform() const {
        agg::trans_affine transform = agg::trans_affine_translation(-view_.originX, -view_.originY);
        transform *= agg::trans_affine_scaling(view_.scaleX, view_.scaleY);
        return transform;
    }

    // A clip box takes the pixels between its sides rounded to whole pixels, as the window's.
    void Clip(const TMetaItem& item) {
        base_.reset_clipping(true);
        if (!item.clipped) return;
        const auto first = [](double v) { return static_cast<int>(std::floor(v + 0.5)); };
        const auto x0 = first(std::clamp(MapX(item.clipBox[0].x), -1.0, view_.width + 1.0));
        const auto y0 = first(std::clamp(MapY(item.clipBox[0].y), -1.0, view_.height + 1.0));
        const auto x1 = first(std::clamp(MapX(item.clipBox[1].x), -1.0, view_.width + 1.0)) - 1;
        const auto y1 = first(std::clamp(MapY(item.clipBox[1].y), -1.0, view_.height + 1.0)) - 1;
        if (x1 < x0 || y1 < y0) {
            base_.clip_box(1, 1, 0, 0);  // nothing
            return;
        }
        base_.clip_box(x0, y0, x1, y1);
    }

    void AddContour(agg::path_storage& path, std::span<const TMetaPoint> points) const {
        if (points.empty()) return;
        path.move_to(MapX(points[0].x), MapY(points[0].y));
        for (std::size_t i = 1; i < points.size(); ++i)
            path.line_to(MapX(points[i].x), MapY(points[i].y));
    }

    // Unsmoothed, by pixel centres, within the clip box.
    template <typename TVertices>
    void FillCentres(TVertices& vertices, bool winding, agg::rgba8 colour, TMetaHatch hatch) {
        TCentreFill fill;
        vertices.rewind(0);
        double x = 0, y = 0;
        for (unsigned command = vertices.vertex(&x, &y); !agg::is_stop(command);
             command = vertices.vertex(&x, &y)) {
            if (agg::is_move_to(command)) {
                fill.MoveTo(x, y);
            } else if (agg::is_vertex(command)) {
                fill.LineTo(x, y);
            } else if (agg::is_close(command)) {
                fill.Close();
            }
        }
        std::vector<agg::rgba8> spans;
        fill.Render(winding, base_.xmin(), base_.ymin(), base_.xmax(), base_.ymax(),
                    [&](int row, int first, int last) {
                        if (hatch == TMetaHatch::None)
                            return base_.blend_hline(first, row, last, colour, agg::cover_full);
                        spans.resize(static_cast<std::size_t>(last - first + 1));
                        THatchSpans(colour, hatch)
                            .generate(spans.data(), first, row,
                                      static_cast<unsigned>(spans.size()));
                        base_.blend_color_hspan(first, row, static_cast<int>(spans.size()),
                                                spans.data(), nullptr, agg::cover_full);
                    });
    }

    void Fill(agg::path_storage& path, bool winding, const TMetaBrush& brush) {
        FillCentres(path, winding, ColourOf(brush.colour), brush.hatch);
    }

    void FillContours(const TMetaItem& item, const TOutlines& outlines, const TPixelBox* cut) {
        agg::path_storage path;
        for (const TCurveOutline& outline : outlines.contours) {
            if (cut) {
                const std::vector<TMetaPoint> contour = CutContour(outline.points, *cut);
                if (contour.size() < 3) continue;
                AddContour(path, contour);
            } else {
                AddContour(path, outline.points);
            }
            path.close_polygon();
        }
        Fill(path, item.windingFill, item.brush);
    }

    // One line of a pen, in image pixels, starting `startsAt` pixels along its dash pattern.
    void Stroke(agg::path_storage& path, const TMetaPen& pen, double startsAt) {
        const double scale = PenScale();
        const double width = pen.width > 0 ? pen.width * scale : 0;
        const std::vector<double> dashes = DashLengths(pen, std::max(1.0, width));
        if (width <= 1) return StrokeThin(path, pen, dashes, startsAt * scale);
        const auto configure = [&](auto& stroke) {
            stroke.width(width);
            stroke.line_cap(pen.cap == TMetaCap::Flat     ? agg::butt_cap
                            : pen.cap == TMetaCap::Square ? agg::square_cap
                                                          : agg::round_cap);
            stroke.line_join(pen.join == TMetaJoin::Bevel   ? agg::bevel_join
                             : pen.join == TMetaJoin::Miter ? agg::miter_join_revert
                                                            : agg::round_join);
            stroke.miter_limit(kMiterLimit);
        };
        if (dashes.empty()) {
            agg::conv_stroke<agg::path_storage> stroke(path);
            configure(stroke);
            FillCentres(stroke, true, ColourOf(pen.colour), TMetaHatch::None);
        } else {
            agg::conv_dash<agg::path_storage> dashed(path);
            for (std::size_t i = 0; i + 1 < dashes.size(); i += 2)
                dashed.add_dash(dashes[i], dashes[i + 1]);
            dashed.dash_start(startsAt * scale);
            agg::conv_stroke<agg::conv_dash<agg::path_storage>> stroke(dashed);
            configure(stroke);
            FillCentres(stroke, true, ColourOf(pen.colour), TMetaHatch::None);
        }
    }

    // A one-pixel pen steps from pixel to pixel, each pixel right of and below the line through
    // its corner, its last point drawn. Its dashes count the pixels stepped, so that a dotted
    // line of short pieces stays dotted.
    void StrokeThin(agg::path_storage& path, const TMetaPen& pen, const std::vector<double>& dashes,
                    double startsAt) {
        const agg::rgba8 colour = ColourOf(pen.colour);
        double period = 0;
        for (const double length : dashes) period += length;
        double phase = period > 0 ? std::fmod(std::max(0.0, startsAt), period) : 0;
        const auto plot = [&](int x, int y) {
            bool on = true;
            if (period > 0) {
                double at = phase;
                std::size_t i = 0;
                while (i + 1 < dashes.size() && at >= dashes[i]) at -= dashes[i++];
                on = i % 2 == 0;
                phase = std::fmod(phase + 1, period);
            }
            if (on) base_.blend_pixel(x, y, colour, agg::cover_full);
        };
        const auto sub = [](double v) {
            // Points first come to 1/64 pixel (cut toward zero), as the window's painter has them.
            return static_cast<int>(std::clamp(v, -1e6, 1e6) * 64) * 4;
        };
        // The pixels from (x1, y1) up to (x2, y2), the last one left to the next piece.
        const auto step = [&](double x1, double y1, double x2, double y2) {
            agg::line_bresenham_interpolator line(sub(x1), sub(y1), sub(x2), sub(y2));
            for (unsigned n = line.len(); n > 0; --n) {
                if (line.is_ver()) {
                    plot(line.x2(), line.y1());
                    line.vstep();
                } else {
                    plot(line.x1(), line.y2());
                    line.hstep();
                }
            }
        };
        const auto end = [&](double x, double y) {
            plot(agg::line_bresenham_interpolator::line_lr(sub(x)),
                 agg::line_bresenham_interpolator::line_lr(sub(y)));
        };
        path.rewind(0);
        double x = 0, y = 0, startX = 0, startY = 0, lastX = 0, lastY = 0;
        bool open = false, any = false;
        for (unsigned command = path.vertex(&x, &y); !agg::is_stop(command);
             command = path.vertex(&x, &y)) {
            if (agg::is_move_to(command)) {
                if (any) end(lastX, lastY);
                startX = lastX = x;
                startY = lastY = y;
                open = true;
                any = false;
            } else if (agg::is_vertex(command) && open) {
                step(lastX, lastY, x, y);
                lastX = x;
                lastY = y;
                any = true;
            } else if (agg::is_close(command) && open) {
                step(lastX, lastY, startX, startY);
                lastX = startX;
                lastY = startY;
                any = true;
            }
        }
        if (any) end(lastX, lastY);
    }

    void StrokeOutlines(const TMetaItem& item, const TOutlines& outlines) {
        for (const TCurveOutline& outline : outlines.contours) {
            agg::path_storage path;
            AddContour(path, outline.points);
            if (outlines.closed) path.close_polygon();
            Stroke(path, item.pen, 0);
        }
    }

    void StrokeCut(const TMetaItem& item, const TOutlines& outlines, const TPixelBox& cut) {
        for (const TCurveOutline& outline : outlines.contours) {
            for (const TLineRun& run :
                 CutLine(outline.points, outlines.closed, cut, outline.along)) {
                agg::path_storage path;
                AddContour(path, run.points);
                Stroke(path, item.pen, run.startsAt);
            }
        }
    }

    void DrawShape(const TMetaItem& item, const TPixelBox& view) {
        const double reach = ShapeReach(item);
        const TPixelBox bounds = BoundsOf(item.points).Grown(reach);
        const bool fills = item.shape != TMetaShape::Polyline && item.brush.visible;
        if (!view.Grown(kUncutReach).Contains(bounds)) {
            // Reaching far beyond what shows: cut to the view grown by the pen, so that the
            // cut's own edges never show.
            const TPixelBox cut = view.Grown(reach + 1);
            const TOutlines outlines = OutlinesOf(item, cut);
            if (fills) FillContours(item, outlines, &cut);
            if (item.pen.visible) StrokeCut(item, outlines, cut);
            return;
        }
        TOutlines outlines = OutlinesOf(item, bounds);
        if (item.shape == TMetaShape::Ellipse) outlines.closed = true;
        if (fills) FillContours(item, outlines, nullptr);
        if (item.pen.visible) StrokeOutlines(item, outlines);
    }

    // Scaled into its box, each pixel taking the image's pixel under its centre.
    void DrawImage(const TMetaItem& item) {
        const TArgbImage& image = item.image;
        if (item.points.size() < 2 || image.width <= 0 || image.height <= 0 ||
            image.pixels.size() <
                static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
            return;
        const double left = MapX(std::min(item.points[0].x, item.points[1].x));
        const double right = MapX(std::max(item.points[0].x, item.points[1].x));
        const double top = MapY(std::min(item.points[0].y, item.points[1].y));
        const double bottom = MapY(std::max(item.points[0].y, item.points[1].y));
        if (right <= left || bottom <= top) return;
        const auto first = [](double v, int limit) {
            return static_cast<int>(std::clamp(std::ceil(v - 0.5), 0.0, double(limit)));
        };
        const int x0 = std::max(first(left, view_.width), base_.xmin());
        const int x1 = std::min(first(right, view_.width) - 1, base_.xmax());
        const int y0 = std::max(first(top, view_.height), base_.ymin());
        const int y1 = std::min(first(bottom, view_.height) - 1, base_.ymax());
        for (int y = y0; y <= y1; ++y) {
            const int sy =
                std::clamp(static_cast<int>((y + 0.5 - top) * image.height / (bottom - top)), 0,
                           image.height - 1);
            for (int x = x0; x <= x1; ++x) {
                const int sx =
                    std::clamp(static_cast<int>((x + 0.5 - left) * image.width / (right - left)), 0,
                               image.width - 1);
                const std::uint32_t p = image.pixels[static_cast<std::size_t>(sy) *
                                                         static_cast<std::size_t>(image.width) +
                                                     static_cast<std::size_t>(sx)];
                const auto alpha = static_cast<agg::int8u>(p >> 24);
                if (alpha == 0) continue;
                base_.blend_pixel(
                    x, y,
                    agg::rgba8(static_cast<agg::int8u>(p >> 16), static_cast<agg::int8u>(p >> 8),
                               static_cast<agg::int8u>(p), 255),
                    alpha);
            }
        }
    }

    void DrawText(const TMetaItem& item) {
        if (item.points.empty() || item.fontHeight <= 0 || item.text.empty()) return;
        TFont* primary = fonts_.PrimaryFor(item);
        if (!primary) return;
        std::u32string codes;
        try {
            codes = CodesOfUtf8(item.text);
        } catch (const EFontError&) {
            return;
        }
        const int size = PixelSizeOf(item);
        // Upright at its own size a text sits on whole pixels, its glyphs hinted, as the window
        // sets it; turned or scaled, as designed.
        const bool upright =
            std::fmod(item.angle, 360.0) == 0 && view_.scaleX == 1 && view_.scaleY == 1;
        agg::path_storage path;
        double advance = 0;
        const TFont* previousFont = nullptr;
        unsigned previous = 0;
        for (char32_t code : codes) {
            if (code < 0x20) code = U' ';
            TFont* font = fonts_.FontFor(primary, code);
            TTextFonts::Size(*font, size);
            const unsigned glyph = font->GlyphIndex(code);
            FT_Vector kerning{0, 0};
            if (font == previousFont && FT_HAS_KERNING(font->Face()) &&
                FT_Get_Kerning(font->Face(), previous, glyph, FT_KERNING_UNFITTED, &kerning) == 0)
                advance += static_cast<double>(kerning.x) / 64;
            advance +=
                AppendGlyph(*font, glyph, upright ? std::round(advance) : advance, upright, path);
            previousFont = font;
            previous = glyph;
        }
        TTextFonts::Size(*primary, size);
        const FT_Face face = primary->Face();
        // The design's ascent and descent at the size, not rounded to whole pixels.
        const auto scaled = [&](FT_Short units, FT_Pos rounded) {
            return FT_IS_SCALABLE(face)
                       ? static_cast<double>(FT_MulFix(units, face->size->metrics.y_scale)) / 64
                       : static_cast<double>(rounded) / 64;
        };
        const double ascent = scaled(face->ascender, face->size->metrics.ascender);
        const double descent = -scaled(face->descender, face->size->metrics.descender);
        if (item.underline || item.strikeOut) AppendDecorations(item, face, advance, path);

        double offsetX = 0, offsetY = 0;
        if (item.textAnchorX == TMetaTextAnchorX::Centre) offsetX = -advance / 2;
        if (item.textAnchorX == TMetaTextAnchorX::Right) offsetX = -advance;
        if (item.textAnchorY == TMetaTextAnchorY::Top) offsetY = ascent;
        if (item.textAnchorY == TMetaTextAnchorY::Bottom) offsetY = -descent;
        agg::trans_affine transform;
        if (upright) {
            transform = agg::trans_affine_translation(std::round(MapX(item.points[0].x + offsetX)),
                                                      std::round(MapY(item.points[0].y + offsetY)));
        } else {
            transform = agg::trans_affine_translation(offsetX, offsetY);
            transform *= agg::trans_affine_rotation(-item.angle * std::numbers::pi / 180);
            transform *= agg::trans_affine_translation(item.points[0].x, item.points[0].y);
            transform *= ViewTransform();
        }

        agg::conv_curve<agg::path_storage> curves(path);
        agg::conv_transform<agg::conv_curve<agg::path_storage>> placed(curves, transform);
        rasteriser_.reset();
        rasteriser_.gamma(agg::gamma_none());
        rasteriser_.filling_rule(agg::fill_non_zero);
        rasteriser_.add_path(placed);
        agg::render_scanlines_aa_solid(rasteriser_, scanline_, base_, ColourOf(item.textColour));
    }

    static void AppendDecorations(const TMetaItem& item, FT_Face face, double width,
                                  agg::path_storage& path) {
        const auto pixels = [&](FT_Short units) {
            return FT_IS_SCALABLE(face)
                       ? static_cast<double>(FT_MulFix(units, face->size->metrics.y_scale)) / 64
                       : 0.0;
        };
        const double size = static_cast<double>(face->size->metrics.y_ppem);
        const double thickness = std::max(1.0, pixels(face->underline_thickness));
        if (item.underline) {
            const double position =
                FT_IS_SCALABLE(face) ? -pixels(face->underline_position) : size / 10;
            AppendBand(path, width, position - thickness / 2, thickness);
        }
        if (item.strikeOut) {
            const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
            const double position =
                os2 && os2->yStrikeoutPosition > 0 ? pixels(os2->yStrikeoutPosition) : size * 0.3;
            const double strike = os2 && os2->yStrikeoutSize > 0
                                      ? std::max(1.0, pixels(os2->yStrikeoutSize))
                                      : thickness;
            AppendBand(path, width, -position - strike / 2, strike);
        }
    }

    TRasterView view_;
    agg::rendering_buffer buffer_;
    TPixels pixels_;
    TBase base_;
    TRasteriser rasteriser_;
    agg::scanline_u8 scanline_;
    TTextFonts fonts_;
};

}  // namespace

TRasterOutcome RasteriseDisplayList(const TMetaDisplayList& list, const TRasterView& view,
                                    double budget, TArgbImage& image) {
    image.width = std::max(0, view.width);
    image.height = std::max(0, view.height);
    image.pixels.assign(
        static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), 0);
    if (image.pixels.empty() || !(view.scaleX > 0) || !(view.scaleY > 0))
        return TRasterOutcome::Drawn;
    TCanvas canvas(view, image.pixels.data());
    const std::clock_t start = std::clock();
    bool tooLong = false;
    const bool whole = ForEachShownItem(
        list, canvas.View(), budget, [&](const TMetaItem& item, const TPixelBox& itemView) {
            if (tooLong) return;
            canvas.Draw(item, itemView);
            tooLong =
                static_cast<double>(std::clock() - start) > kProcessorSeconds * CLOCKS_PER_SEC;
        });
    if (!whole) return TRasterOutcome::TooMuchWork;
    if (tooLong) return TRasterOutcome::TooLong;
    TCanvas::Unpremultiply(image.pixels);
    return TRasterOutcome::Drawn;
}

}  // namespace metafile
