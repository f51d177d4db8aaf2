// RasteriseMetafile in a process without Qt and without a display, as the command line runs in
// build scripts. (That it equals what the window shows is tested beside the painter.)

#include "platform/graphics/MetafileRaster.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "core/Exception.h"
#include "tests/fixtures/MetafileBuilder.h"
#include "tests/fixtures/Outcome.h"

namespace {

constexpr std::uint32_t kEmrSelectObject = 37, kEmrCreateBrush = 39, kEmrRectangle = 43;
constexpr std::int64_t kNullPen = 0x80000008;

bool QtLoaded() {
    std::ifstream maps("/proc/self/maps");
    const std::string all((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    return all.find("libQt6Gui") != std::string::npos;
}

TEST(MetafileRaster, DrawsAtItsOwnSizeOnATransparentGroundWithoutADisplay) {
    // What a build script may have: a platform that needs a display, and none.
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    const auto bytes = TEmfBuilder()
                           .Record(kEmrCreateBrush, {1, 0, 0x0000FF, 0})
                           .Record(kEmrSelectObject, {1})
                           .Record(kEmrSelectObject, {kNullPen})
                           .Record(kEmrRectangle, {10, 5, 30, 20})
                           .Bytes();
    EXPECT_FALSE(QtLoaded());  // a program that never draws a metafile never loads Qt
    const TArgbImage image = RasteriseMetafile(bytes);
    EXPECT_TRUE(QtLoaded());
    ASSERT_EQ(image.width, 96);
    ASSERT_EQ(image.height, 48);
    const auto at = [&](int x, int y) { return image.pixels.at(std::size_t(y) * 96 + x); };
    EXPECT_EQ(at(0, 0), 0u);             // nothing drawn: transparent
    EXPECT_EQ(at(20, 10), 0xFFFF0000u);  // the red box, opaque
    EXPECT_EQ(at(10, 5), 0xFFFF0000u);   // its corners
    EXPECT_EQ(at(29, 19), 0xFFFF0000u);
    EXPECT_EQ(at(30, 20) >> 24, 0u);
    EXPECT_EQ(RasteriseMetafile(bytes).pixels, image.pixels);  // the module is loaded once
}

TEST(MetafileRaster, RefusesAsTheReaderDoes) {
    const auto refusal = [](std::vector<std::uint8_t> bytes) {
        return OutcomeOf([&] { RasteriseMetafile(bytes); });
    };
    EXPECT_EQ(refusal({1, 0}), (TOutcome{Thrown("EReadError", EnglishText(TMessage::StreamRead)),
                                         "header cut short"}));
    EXPECT_EQ(refusal(std::vector<std::uint8_t>(64, 'x')),
              (TOutcome{Thrown("EInvalidGraphic", EnglishText(TMessage::BadMetafile)),
                        "not a placeable or enhanced metafile"}));
}

}  // namespace
