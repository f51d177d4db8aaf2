// The conversion's drawing of a display list, on Anti-Grain Geometry: its scanline rasteriser
// with a threshold for shapes (coverage of half a pixel is a pixel's centre inside a straight
// edge), its Bresenham lines for one-pixel pens, its stroker and dasher for wide and dashed
// ones, and FreeType outlines (through the fonts room) for texts. The skipping, cutting and
// costing of items is the window painter's own (MetafileClipping.h), so both refuse and cut
// alike.

#include "platform/graphics/metafile/DisplayListRaster.h"

#include <agg_conv_curve.h>
#include <agg_conv_dash.h>
#include <agg_conv_stroke.h>
#include <agg_conv_transform.h>
#include <agg_gamma_functions.h>
#include <agg_path_storage.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_primitives.h>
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
#include "platform/fonts/Shaping.h"
#include "platform/graphics/metafile/MetafileClipping.h"

namespace metafile {

namespace {

// Little-endian 0xAARRGGBB words are B, G, R, A bytes; the buffer holds premultiplied colours
// until the end.
using TPixels = agg::pixfmt_bgra32;
using TBase = agg::renderer_base<TPixels>;
using TRasteriser = agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl>;

// Processor time for one picture: a file whose drawing outruns the cost's estimate still ends.
constexpr double kProcessorSeconds = 1;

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

// One text's font: the metafile's face, weight and slant, or what fontconfig offers for it;
// and behind it the fonts that draw what it lacks.
struct TTextFont {
    std::unique_ptr<TFontChain> chain;  // none: no font could be had
};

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

void AppendGlyph(const TFont& font, unsigned glyph, double x, agg::path_storage& path) {
    FT_Face face = font.Face();
    if (!FT_IS_SCALABLE(face)) return;  // a bitmap font has no outlines to turn and scale
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) return;
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return;
    static const FT_Outline_Funcs kFuncs = {MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    TOutlineSink sink{&path, x};
    FT_Outline_Decompose(&face->glyph->outline, &kFuncs, &sink);
    path.close_polygon();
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
          base_(pixels_),
          lines_(base_) {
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

    // A pixel belongs to a clip box when its centre lies inside it.
    void Clip(const TMetaItem& item) {
        base_.reset_clipping(true);
        if (!item.clipped) return;
        const auto first = [](double v) { return static_cast<int>(std::ceil(v - 0.5)); };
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

    void Fill(agg::path_storage& path, bool winding, const TMetaBrush& brush) {
        rasteriser_.reset();
        rasteriser_.gamma(agg::gamma_threshold(0.5));
        rasteriser_.filling_rule(winding ? agg::fill_non_zero : agg::fill_even_odd);
        rasteriser_.add_path(path);
        if (brush.hatch == TMetaHatch::None) {
            agg::render_scanlines_aa_solid(rasteriser_, scanline_, base_, ColourOf(brush.colour));
            return;
        }
        agg::span_allocator<agg::rgba8> spans;
        THatchSpans hatch(ColourOf(brush.colour), brush.hatch);
        agg::render_scanlines_aa(rasteriser_, scanline_, base_, spans, hatch);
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
        rasteriser_.reset();
        rasteriser_.gamma(agg::gamma_threshold(0.5));
        rasteriser_.filling_rule(agg::fill_non_zero);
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
            rasteriser_.add_path(stroke);
        } else {
            agg::conv_dash<agg::path_storage> dashed(path);
            for (std::size_t i = 0; i + 1 < dashes.size(); i += 2)
                dashed.add_dash(dashes[i], dashes[i + 1]);
            dashed.dash_start(startsAt * scale);
            agg::conv_stroke<agg::conv_dash<agg::path_storage>> stroke(dashed);
            configure(stroke);
            rasteriser_.add_path(stroke);
        }
        agg::render_scanlines_aa_solid(rasteriser_, scanline_, base_, ColourOf(pen.colour));
    }

    // A one-pixel pen steps from pixel to pixel through the pixels nearest its points, its last
    // point drawn; a dash ends before its last pixel.
    void StrokeThin(agg::path_storage& path, const TMetaPen& pen, const std::vector<double>& dashes,
                    double startsAt) {
        lines_.line_color(ColourOf(pen.colour));
        const auto sub = [](double v) {
            return static_cast<int>(std::floor((std::clamp(v, -1e6, 1e6) + 0.5) * 256));
        };
        const auto draw = [&](auto& vertices, bool lastPixels) {
            vertices.rewind(0);
            double x = 0, y = 0, startX = 0, startY = 0, lastX = 0, lastY = 0;
            bool open = false, any = false;
            for (unsigned command = vertices.vertex(&x, &y); !agg::is_stop(command);
                 command = vertices.vertex(&x, &y)) {
                if (agg::is_move_to(command)) {
                    if (any && lastPixels)
                        lines_.line(sub(lastX), sub(lastY), sub(lastX), sub(lastY), true);
                    startX = lastX = x;
                    startY = lastY = y;
                    open = true;
                    any = false;
                } else if (agg::is_vertex(command) && open) {
                    lines_.line(sub(lastX), sub(lastY), sub(x), sub(y), false);
                    lastX = x;
                    lastY = y;
                    any = true;
                } else if (agg::is_close(command) && open) {
                    lines_.line(sub(lastX), sub(lastY), sub(startX), sub(startY), false);
                    lastX = startX;
                    lastY = startY;
                    any = true;
                }
            }
            if (any && lastPixels)
                lines_.line(sub(lastX), sub(lastY), sub(lastX), sub(lastY), true);
        };
        if (dashes.empty()) return draw(path, true);
        agg::conv_dash<agg::path_storage> dashed(path);
        for (std::size_t i = 0; i + 1 < dashes.size(); i += 2)
            dashed.add_dash(dashes[i], dashes[i + 1]);
        dashed.dash_start(startsAt);
        draw(dashed, false);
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
            image.pixels.size() < static_cast<std::size_t>(image.width) * image.height)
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
                const std::uint32_t p =
                    image.pixels[static_cast<std::size_t>(sy) * image.width + sx];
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

    TFontChain* ChainFor(const TMetaItem& item) {
        const std::string pattern = PatternOf(item);
        const int size = PixelSizeOf(item);
        const std::string key = pattern + '/' + std::to_string(size);
        auto found = fonts_.find(key);
        if (found == fonts_.end()) {
            TTextFont font;
            try {
                if (const auto file = FontFileMatching(pattern))
                    font.chain = std::make_unique<TFontChain>(TFont::OpenFile(*file), size, false);
            } catch (const EFontError&) {
                // A font that can't be read draws no text, as a device without it would.
            }
            found = fonts_.emplace(key, std::move(font)).first;
        }
        return found->second.chain.get();
    }

    void DrawText(const TMetaItem& item) {
        if (item.points.empty() || item.fontHeight <= 0 || item.text.empty()) return;
        TFontChain* chain = ChainFor(item);
        if (!chain) return;
        std::u32string codes;
        try {
            codes = CodesOfUtf8(item.text);
        } catch (const EFontError&) {
            return;
        }
        std::replace_if(
            codes.begin(), codes.end(), [](char32_t c) { return c < 0x20; }, U' ');
        std::u32string missing;
        const std::vector<TPlacedGlyph> glyphs = chain->ShapeLine(codes, missing);
        agg::path_storage path;
        double advance = 0;
        for (const TPlacedGlyph& glyph : glyphs) {
            const TFont& font = chain->Font(glyph.font);
            AppendGlyph(font, glyph.glyph, static_cast<double>(glyph.x) / 64, path);
            advance = std::max(
                advance, static_cast<double>(glyph.x + font.Advance(glyph.glyph, false)) / 64);
        }
        const FT_Face face = chain->Font(0).Face();
        const double ascent = static_cast<double>(face->size->metrics.ascender) / 64;
        const double descent = -static_cast<double>(face->size->metrics.descender) / 64;
        if (item.underline || item.strikeOut) AppendDecorations(item, face, advance, path);

        double offsetX = 0, offsetY = 0;
        if (item.textAnchorX == TMetaTextAnchorX::Centre) offsetX = -advance / 2;
        if (item.textAnchorX == TMetaTextAnchorX::Right) offsetX = -advance;
        if (item.textAnchorY == TMetaTextAnchorY::Top) offsetY = ascent;
        if (item.textAnchorY == TMetaTextAnchorY::Bottom) offsetY = -descent;
        agg::trans_affine transform = agg::trans_affine_translation(offsetX, offsetY);
        transform *= agg::trans_affine_rotation(-item.angle * std::numbers::pi / 180);
        transform *= agg::trans_affine_translation(item.points[0].x, item.points[0].y);
        transform *= ViewTransform();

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
    agg::renderer_primitives<TBase> lines_;
    TRasteriser rasteriser_;
    agg::scanline_u8 scanline_;
    std::map<std::string, TTextFont> fonts_;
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
