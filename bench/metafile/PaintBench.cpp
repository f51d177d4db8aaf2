// The window's metafile painting at the reader's limits: the worst shapes we know (huge
// ellipses, arcs, wide pens, dashed strokes, huge fonts, polygons of a million points), each
// against as many of the same items lying inside the 128 x 32 that shows. Rounds interleave the
// two; the ratio should stay at most 2 and every paint of the window's (within its budget)
// within 100 ms.

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>

#include "core/Exception.h"
#include "platform/controls/MetafilePainter.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/MetaDisplayList.h"
#include "platform/graphics/metafile/MetafilePaintCost.h"
#include "tests/fixtures/MetafileBuilder.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kEmrSelectObject = 37;
constexpr std::uint32_t kEmrExtCreatePen = 95, kEmrEllipse = 42;
constexpr std::uint32_t kEmrRectangle = 43, kEmrArc = 45, kEmrPolygon = 3;
constexpr std::uint32_t kEmrFont = 82, kEmrTextOutW = 84;
constexpr std::int64_t kNullBrush = 0x80000005;
// The reader's bounds: items in one list, points in one list.
constexpr int kItems = 1 << 18;
constexpr int kPolygonPoints = 1000000, kPolygons = 4;

// A 128 x 32 picture of 96 dpi whose logical units are its pixels.
TEmfBuilder Picture() { return TEmfBuilder().Frame(0, 0, 3387, 847).Handles(4); }

TBytes Repeated(TEmfBuilder builder, int count,
                const std::function<void(TEmfBuilder&, int)>& item) {
    for (int i = 0; i < count; ++i) item(builder, i);
    return builder.Bytes();
}

// A pen of the style and width, selected.
TEmfBuilder WithPen(TEmfBuilder builder, std::int64_t style, std::int64_t width) {
    return builder.Record(kEmrExtCreatePen, {1, 0, 0, 0, 0, style, width, 0, 0, 0})
        .Record(kEmrSelectObject, {1});
}

// Ellipses whose curve runs through the view: far wider than the view, their right ends in it.
TBytes Ellipses(bool huge, std::int64_t penStyle, std::int64_t penWidth, bool filled,
                int count = kItems) {
    TEmfBuilder builder = WithPen(Picture(), penStyle, penWidth);
    if (!filled) builder.Record(kEmrSelectObject, {kNullBrush});
    return Repeated(builder, count, [huge](TEmfBuilder& b, int i) {
        const std::int64_t r = huge ? 500000 : 12, x = 20 + i % 100, y = 16;
        b.Record(kEmrEllipse, {x - 2 * r, y - r, x, y + r});
    });
}

// Each arc is flattened to 65 points: the point bound allows fewer of them.
TBytes Arcs(bool huge) {
    return Repeated(Picture(), kItems / 5, [huge](TEmfBuilder& b, int i) {
        const std::int64_t r = huge ? 500000 : 12, x = 20 + i % 100, y = 16;
        b.Record(kEmrArc, {x - 2 * r, y - r, x, y + r, x, y, x, y + 1});
    });
}

// Geometric pens as wide as the painter is asked to draw (four times the picture's side).
TBytes WideRectangles(bool huge) {
    TEmfBuilder builder = WithPen(Picture(), 0x00010000, 512);
    builder.Record(kEmrSelectObject, {kNullBrush});
    return Repeated(builder, kItems, [huge](TEmfBuilder& b, int i) {
        const std::int64_t r = huge ? 500000 : 12, x = 20 + i % 100;
        b.Record(kEmrRectangle, {x - 2 * r, 16 - r, x, 16 + r});
    });
}

TBytes Texts(bool huge) {
    // LOGFONTW: height, width, escapement, orientation, weight, flags, face
    TEmfBuilder builder = Picture().Record(kEmrFont, {1, huge ? -100000 : -10,
                                                      0, 0,
                                                      0, 400,
                                                      0, 0,
                                                      0, 0,
                                                      0, 0,
                                                      0, 0,
                                                      0, 0,
                                                      0, 0,
                                                      0, 0,
                                                      0, 0,
                                                      0, 0,
                                                      0, 0,
                                                      0, 0,
                                                      0, 0,
                                                      0, 0,
                                                      0, 0,
                                                      0});
    builder.Record(kEmrSelectObject, {1});
    TBytes body(76, 0);
    const auto put = [&body](std::size_t at, std::uint32_t v) {
        for (unsigned k = 0; k < 4; ++k) body[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
    };
    put(36, 1);   // one character
    put(40, 76);  // right after the fixed fields
    put(44, 0x0100);
    body[68] = 'W';
    return Repeated(builder, kItems, [&](TEmfBuilder& b, int i) {
        put(28, static_cast<std::uint32_t>(i % 120));  // reference point
        put(32, huge ? 30 : 20);
        b.Record(kEmrTextOutW, body);
    });
}

TBytes Polygons(bool huge) {
    TBytes body(20 + 8 * static_cast<std::size_t>(kPolygonPoints), 0);
    const auto put = [&body](std::size_t at, std::int32_t v) {
        for (unsigned k = 0; k < 4; ++k) body[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
    };
    put(16, kPolygonPoints);
    for (int i = 0; i < kPolygonPoints; ++i) {
        // A zigzag across the view, each point far outside it when huge.
        const std::int32_t x = i % 2 ? (huge ? 900000 : 127) : (huge ? -900000 : 0);
        put(20 + 8 * static_cast<std::size_t>(i), x);
        put(24 + 8 * static_cast<std::size_t>(i), huge ? (i * 7) % 64 - 16 : (i * 7) % 32);
    }
    return Repeated(Picture(), kPolygons,
                    [&](TEmfBuilder& b, int) { b.Record(kEmrPolygon, body); });
}

struct TCase {
    const char* name;
    TBytes worst, inside;
};

double PaintMilliseconds(const TMetafile& metafile,
                         double budget = std::numeric_limits<double>::infinity()) {
    const auto start = std::chrono::steady_clock::now();
    const QImage image = MetafileImage(metafile.DisplayList(), QSize(128, 32), QFont(), budget);
    const auto end = std::chrono::steady_clock::now();
    (void)image.constBits();
    return std::chrono::duration<double, std::milli>(end - start).count();
}

void Print(const char* what, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::printf("  %-26s min %8.3f  median %8.3f  max %8.3f\n", what, values.front(),
                values[values.size() / 2], values.back());
}

// The real files under `folder`: how many items and points their lists hold and how long the
// busiest take to paint, so that the limits can be weighed against what programs write.
int ReportRealFiles(const QString& folder) {
    struct TFile {
        std::string name;
        std::size_t items = 0, points = 0;
        double ms = 0, units = 0;
    };
    std::vector<TFile> files;
    int cutShort = 0;
    QDirIterator it(folder, {"*.emf", "*.wmf", "*.EMF", "*.WMF"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QByteArray data = file.readAll();
        TMetafile metafile;
        try {
            metafile.LoadFromBytes(TBytes(data.begin(), data.end()));
        } catch (const Exception&) {
            continue;
        }
        TFile f{path.mid(folder.size() + 1).toStdString(), metafile.DisplayList().items.size()};
        // What the window would spend if every item showed.
        for (const TMetaItem& item : metafile.DisplayList().items) {
            f.points += item.points.size();
            f.units += PaintCost(item);
        }
        for (int round = 0; round < 3; ++round) {
            f.ms = std::max(f.ms, PaintMilliseconds(metafile, kWindowPaintBudget));
        }
        const TMetaDisplayList& list = metafile.DisplayList();
        if (MetafileImage(list, QSize(128, 32), QFont(), kWindowPaintBudget) !=
            MetafileImage(list, QSize(128, 32), QFont())) {
            std::printf("  %s: the window's budget cuts its drawing short\n", path.toUtf8().data());
            ++cutShort;
        }
        files.push_back(f);
    }
    std::sort(files.begin(), files.end(),
              [](const TFile& a, const TFile& b) { return a.items > b.items; });
    std::printf("%zu real files read, %d drawn short by the window's budget; the busiest:\n",
                files.size(), cutShort);
    for (std::size_t i = 0; i < std::min<std::size_t>(8, files.size()); ++i) {
        std::printf("  %-34s %5zu items %6zu points %7.0f units %5.1f ms\n", files[i].name.c_str(),
                    files[i].items, files[i].points, files[i].units, files[i].ms);
    }
    const auto slowest = std::max_element(
        files.begin(), files.end(), [](const TFile& a, const TFile& b) { return a.ms < b.ms; });
    const auto costliest =
        std::max_element(files.begin(), files.end(),
                         [](const TFile& a, const TFile& b) { return a.units < b.units; });
    if (costliest != files.end()) {
        std::printf("  costliest if all showed: %s, %.0f units (budget %.0f)\n",
                    costliest->name.c_str(), costliest->units, kWindowPaintBudget);
    }
    if (slowest != files.end()) {
        std::printf("  slowest in the window: %s, %.1f ms\n", slowest->name.c_str(), slowest->ms);
    }
    return cutShort == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc > 2 && std::string(argv[1]) == "--files") return ReportRealFiles(argv[2]);
    const auto made = std::chrono::steady_clock::now();
    std::vector<TCase> cases;
    // The drawing that used to freeze the window for ten seconds after each load.
    cases.push_back({"1000 huge ellipses", Ellipses(true, 0, 0, true, 1000),
                     Ellipses(false, 0, 0, true, 1000)});
    cases.push_back(
        {"huge filled ellipses", Ellipses(true, 0, 0, true), Ellipses(false, 0, 0, true)});
    cases.push_back(
        {"huge dashed ellipses", Ellipses(true, 1, 0, false), Ellipses(false, 1, 0, false)});
    cases.push_back({"huge arcs", Arcs(true), Arcs(false)});
    cases.push_back({"wide-pen ellipses", Ellipses(true, 0x00010000, 512, false),
                     Ellipses(false, 0x00010000, 512, false)});
    cases.push_back({"wide pens", WideRectangles(true), WideRectangles(false)});
    cases.push_back({"huge fonts", Texts(true), Texts(false)});
    cases.push_back({"million-point polygons", Polygons(true), Polygons(false)});
    std::printf(
        "files made in %.0f ms\n",
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - made).count());
    // The window paints within its budget; `--whole` measures the painter without one, as the
    // command-line converter draws.
    int arg = 1;
    const bool whole = argc > arg && std::string(argv[arg]) == "--whole";
    arg += whole ? 1 : 0;
    const double budget = whole ? std::numeric_limits<double>::infinity() : kWindowPaintBudget;
    const int rounds = whole ? 3 : 7;
    double worstPaint = 0, worstRatio = 0;
    // A case's name as the argument measures that case alone.
    const std::string only = argc > arg ? argv[arg] : "";
    for (const TCase& c : cases) {
        if (!only.empty() && only != c.name) continue;
        TMetafile worst, inside;
        try {
            worst.LoadFromBytes(c.worst);
            inside.LoadFromBytes(c.inside);
        } catch (const Exception& e) {
            std::printf("%s: refused (%s)\n", c.name, e.Reason().c_str());
            return 1;
        }
        std::vector<double> worstTimes, insideTimes, ratios;
        for (int round = 0; round < rounds; ++round) {
            worstTimes.push_back(PaintMilliseconds(worst, budget));
            insideTimes.push_back(PaintMilliseconds(inside, budget));
            ratios.push_back(worstTimes.back() / insideTimes.back());
        }
        double units = 0;
        for (const TMetaItem& item : inside.DisplayList().items) units += PaintCost(item);
        std::printf("%s (%zu items, %.0f cost units)\n", c.name, worst.DisplayList().items.size(),
                    units);
        Print("worst shapes, ms", worstTimes);
        Print("inside 128 x 32, ms", insideTimes);
        Print("ratio", ratios);
        if (whole) {
            std::sort(insideTimes.begin(), insideTimes.end());
            std::printf("  %-26s %8.3f\n", "inside, us per cost unit",
                        insideTimes[insideTimes.size() / 2] * 1000 / units);
        }
        worstPaint = std::max({worstPaint, *std::max_element(worstTimes.begin(), worstTimes.end()),
                               *std::max_element(insideTimes.begin(), insideTimes.end())});
        std::sort(ratios.begin(), ratios.end());
        worstRatio = std::max(worstRatio, ratios[ratios.size() / 2]);
    }
    std::printf("worst median ratio: %.2f (limit 2), slowest paint: %.1f ms (limit 100)\n",
                worstRatio, worstPaint);
    return worstRatio <= 2 && worstPaint <= 100 ? 0 : 1;
}
