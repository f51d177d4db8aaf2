// The conversion's drawing against the rasters that the files' producers (or other readers)
// made of the shared metafiles: each drawn at the reference's size, its ink within a pixel of
// theirs (InkMatch.h). What stays unmatched is mostly the reader's, not the drawing's: records
// we don't draw, fonts, a producer's own mapping of the picture. The bounds keep to what we
// measured with a little margin, so that a drawing fault shows.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/Exception.h"
#include "platform/graphics/DecodedImage.h"
#include "platform/graphics/MetaDisplayList.h"
#include "platform/graphics/metafile/DisplayListRaster.h"
#include "platform/graphics/metafile/MetafilePaintCost.h"
#include "platform/graphics/metafile/MetafileReaders.h"
#include "tests/fixtures/InkMatch.h"
#include "tests/fixtures/TestSupport.h"

namespace {

namespace fs = std::filesystem;

TInkMatch Compare(const fs::path& metafile, const fs::path& reference) {
    const TArgbImage expected = ReadPng(ReadBytes(reference));
    const TMetaDisplayList list =
        metafile::ReadMetafile(ReadBytes(metafile), metafile::kConversionListBytes);
    metafile::TRasterView view;
    view.width = expected.width;
    view.height = expected.height;
    view.scaleX = static_cast<double>(expected.width) / list.width;
    view.scaleY = static_cast<double>(expected.height) / list.height;
    TArgbImage drawn;
    EXPECT_EQ(metafile::RasteriseDisplayList(list, view, 1e12, drawn),
              metafile::TRasterOutcome::Drawn);
    return MatchInk(drawn, expected);
}

void Report(const std::string& name, const TInkMatch& match) {
    std::printf("%-44s %s\n", name.c_str(), match.Figures().c_str());
}

// The producers' own rasters, and the share of ink each may leave unmatched.
TEST(MetafileReference, InkLiesWithinAPixelOfTheProducersRasters) {
    SKIP_WITHOUT_TESTDATA();
    const fs::path root = TestDataDir() / "metafile";
    const struct {
        const char* metafile;
        const char* reference;
        double share;
    } cases[] = {
        // The reader places this drawing's circles a few pixels from where Pillow does.
        {"pillow/drawing.wmf", "pillow/drawing_wmf_ref.png", 0.22},
        {"pillow/drawing.wmf", "pillow/drawing_wmf_ref_144.png", 0.23},
        {"pillow/drawing.emf", "pillow/drawing_emf_ref.png", 0.001},
        {"pillow/drawing.emf", "pillow/drawing_emf_ref_72_144.png", 0.001},
        // Round rectangles, which the reader draws square, and the producer's fonts (its glyphs
        // unhinted, ours hinted as the window's).
        {"wmf2svg/wmf/fulltest.wmf", "wmf2svg/wmf/fulltest.png", 0.09},
        // The producer maps the drawing's device bounds, not its frame, and draws gradients and
        // masks, which the reader leaves out.
        {"wmf2svg/emf/fulltest.emf", "wmf2svg/emf/fulltest.png", 0.26},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        const TInkMatch comparison = Compare(root / c.metafile, root / c.reference);
        Report(c.reference, comparison);
        EXPECT_GT(comparison.ink, 0);
        EXPECT_LE(comparison.Share(), c.share);
    }
}

// Another reader's rough rendering of every file it drew (at 72 dots an inch, its own fonts,
// its own idea of pens a pixel wide): most of the set's ink agrees.
TEST(MetafileReference, InkMostlyLiesWithinAPixelOfAnotherReadersRendering) {
    SKIP_WITHOUT_TESTDATA();
    const fs::path root = TestDataDir() / "metafile";
    const fs::path renders = root / "render-wmf2gd";
    TInkMatch all;
    int files = 0;
    std::vector<fs::path> pngs;
    for (const auto& entry : fs::recursive_directory_iterator(renders))
        if (entry.is_regular_file() && entry.path().extension() == ".png")
            pngs.push_back(entry.path());
    std::sort(pngs.begin(), pngs.end());
    for (const fs::path& png : pngs) {
        const fs::path relative = fs::relative(png, renders);
        const fs::path metafile = root / relative.parent_path() / relative.stem();
        if (!fs::exists(metafile)) continue;
        SCOPED_TRACE(relative.string());
        TInkMatch match;
        try {
            match = Compare(metafile, png);
        } catch (const Exception&) {
            continue;  // files the reader refuses are tested beside it
        }
        Report(relative.string(), match);
        ++files;
        all += match;
    }
    Report("all " + std::to_string(files) + " files", all);
    EXPECT_GT(files, 200);
    EXPECT_LE(all.Share(), 0.23);
}

}  // namespace
