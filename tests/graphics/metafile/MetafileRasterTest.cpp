// RasteriseMetafile in a process without Qt and without a display, as the command line runs in
// build scripts. (That it agrees with what the window shows is tested beside the painter.)

#include "platform/graphics/MetafileRaster.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "core/Exception.h"
#include "platform/graphics/ImageSink.h"
#include "platform/graphics/MetaDisplayList.h"
#include "platform/graphics/metafile/MetafileReaders.h"
#include "tests/fixtures/ByteWriter.h"
#include "tests/fixtures/MetafileBuilder.h"
#include "tests/fixtures/Outcome.h"

namespace {

constexpr std::uint32_t kEmrSelectObject = 37, kEmrCreateBrush = 39, kEmrRectangle = 43;
constexpr std::uint32_t kEmrEllipse = 42, kEmrExtCreatePen = 95, kEmrPolygon16 = 86;
constexpr std::uint32_t kEmrExtTextOutW = 84;
constexpr std::int64_t kNullPen = 0x80000008;
using TBytes = std::vector<std::uint8_t>;

bool QtLoaded() {
    std::ifstream maps("/proc/self/maps");
    const std::string all((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    return all.find("libQt6") != std::string::npos;
}

std::uint32_t At(const TArgbImage& image, int x, int y) {
    return image.pixels.at(static_cast<std::size_t>(y) * image.width + x);
}

// EMR_EXTTEXTOUTW's body for a text with its reference point at (x, y).
TBytes TextBody(const std::u16string& text, std::uint32_t x, std::uint32_t y) {
    TBytes body(68, 0);
    PutU32(body, 28, x);
    PutU32(body, 32, y);
    PutU32(body, 36, static_cast<std::uint32_t>(text.size()));
    PutU32(body, 40, 8 + 68);
    for (const char16_t c : text) {
        body.push_back(static_cast<std::uint8_t>(c));
        body.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    while (body.size() % 4) body.push_back(0);
    return body;
}

// EMR_POLYGON16 of `count` points zigzagging across the box from (x, y), `side` wide.
TBytes ZigzagBody(std::uint32_t count, int x, int y, int side) {
    TBytes body(20, 0);
    PutU32(body, 16, count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const int px = x + static_cast<int>(i % 2) * side, py = y + static_cast<int>(i % side);
        for (const int v : {px, py}) {
            body.push_back(static_cast<std::uint8_t>(v));
            body.push_back(static_cast<std::uint8_t>(v >> 8));
        }
    }
    return body;
}

// 96 x 48 pixels of what draws by where it lies: a hatched box, a dashed wide ellipse, a text.
// (Qt's one-pixel outlines differ by a corner pixel where the device cuts them.)
TBytes BusyDrawing() {
    return TEmfBuilder()
        .Record(kEmrCreateBrush, {1, 0, 0x0000FF, 4})  // red cross hatch
        .Record(kEmrSelectObject, {1})
        .Record(kEmrSelectObject, {kNullPen})
        .Record(kEmrRectangle, {3, 4, 60, 40})
        .Record(kEmrExtCreatePen, {2, 0, 0, 0, 0, 0x00010001, 3, 0, 0xFF0000, 0})
        .Record(kEmrSelectObject, {2})
        .Record(kEmrSelectObject, {0x80000005})  // the hollow brush
        .Record(kEmrEllipse, {20, 2, 90, 45})
        .Record(kEmrExtTextOutW, TextBody(u"Ag", 40, 10))
        .Bytes();
}

TEST(MetafileRaster, DrawsAtItsOwnSizeOnATransparentGroundWithoutQtOrADisplay) {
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
    const TArgbImage image = RasteriseMetafile(bytes);
    // The drawing is the engine's own: Qt never enters the process.
    EXPECT_FALSE(QtLoaded());
    ASSERT_EQ(image.width, 96);
    ASSERT_EQ(image.height, 48);
    EXPECT_EQ(At(image, 0, 0), 0u);             // nothing drawn: transparent
    EXPECT_EQ(At(image, 20, 10), 0xFFFF0000u);  // the red box, opaque
    EXPECT_EQ(At(image, 10, 5), 0xFFFF0000u);   // its corners
    EXPECT_EQ(At(image, 29, 19), 0xFFFF0000u);
    EXPECT_EQ(At(image, 30, 20) >> 24, 0u);
}

// Only the region is drawn, and it is exactly that part of the whole picture.
TEST(MetafileRaster, ARegionIsThatPartOfTheWholePicture) {
    const TBytes bytes = BusyDrawing();
    const TArgbImage whole = RasteriseMetafile(bytes);
    ASSERT_EQ(whole.width, 96);
    const struct {
        std::int64_t left, top;
        int width, height;
        std::int64_t drawnLeft, drawnTop;
        int drawnWidth, drawnHeight;
    } cases[] = {
        {16, 8, 40, 20, 16, 8, 40, 20},    // inside
        {-5, -3, 40, 20, 0, 0, 35, 17},    // over the top-left corner
        {70, 30, 40, 20, 70, 30, 26, 18},  // over the bottom-right corner
        {0, 0, 129, 33, 0, 0, 96, 33},     // the panel and a pixel more
        {200, 10, 40, 20, 96, 10, 0, 20},  // beside the picture: nothing drawn
        {-1000000000000, 0, 8, 8, 0, 0, 0, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top);
        const TMetafileRaster raster =
            RasteriseMetafile(bytes, TMetafileTarget::Region(c.left, c.top, c.width, c.height));
        EXPECT_EQ(raster.pictureWidth, 96);
        EXPECT_EQ(raster.pictureHeight, 48);
        EXPECT_EQ(raster.left, c.drawnLeft);
        EXPECT_EQ(raster.top, c.drawnTop);
        const int width = c.drawnWidth, height = width == 0 ? 0 : c.drawnHeight;
        ASSERT_EQ(raster.image.width, width);
        ASSERT_EQ(raster.image.height, height);
        int differing = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                differing += At(raster.image, x, y) != At(whole, static_cast<int>(c.drawnLeft) + x,
                                                          static_cast<int>(c.drawnTop) + y);
        EXPECT_EQ(differing, 0);
    }
}

// A sink that reads a window of what it is opened on.
class TWindowSink : public TImageSink {
public:
    explicit TWindowSink(TImageWindow window) : window_(window) {}
    int openedWidth = 0, openedHeight = 0, ends = 0;
    std::map<std::pair<int, int>, std::uint32_t> pixels;

    void Pixels(int y, int firstX, int stepX, int count, const std::uint32_t* argb) override {
        for (int i = 0; i < count; ++i) pixels[{firstX + i * stepX, y}] = argb[i];
    }
    void End() override { ++ends; }

protected:
    TImageWindow Begin(int width, int height) override {
        openedWidth = width;
        openedHeight = height;
        return window_;
    }

private:
    TImageWindow window_;
};

// Streamed, the picture is opened at its own size and only the window the sink reads is drawn;
// a picture above the sink's budget is refused before any drawing.
TEST(MetafileRaster, StreamsWhatTheSinkReads) {
    const TBytes bytes = BusyDrawing();
    const TArgbImage whole = RasteriseMetafile(bytes);
    TWindowSink sink({16, 8, 56, 28});
    StreamMetafile(bytes, sink);
    EXPECT_EQ(sink.openedWidth, 96);
    EXPECT_EQ(sink.openedHeight, 48);
    EXPECT_EQ(sink.ends, 1);
    ASSERT_EQ(sink.pixels.size(), 40u * 20u);
    int differing = 0;
    for (const auto& [at, argb] : sink.pixels) {
        EXPECT_TRUE(at.first >= 16 && at.first < 56 && at.second >= 8 && at.second < 28);
        differing += argb != At(whole, at.first, at.second);
    }
    EXPECT_EQ(differing, 0);

    TWindowSink fitted({0, 0, 256, 128});
    const TBytes large = TEmfBuilder().Frame(0, 0, 254000, 127000).Bytes();  // 9600 x 4800
    StreamMetafile(large, fitted, 128, 32);
    EXPECT_EQ(fitted.openedWidth, 256);
    EXPECT_EQ(fitted.openedHeight, 128);

    TWindowSink small({0, 0, 96, 48});
    small.maxPixels = 96 * 48 - 1;
    EXPECT_EQ(OutcomeOf([&] { StreamMetafile(bytes, small); }).what.rfind("EInvalidGraphic", 0),
              0u);
    EXPECT_EQ(small.openedWidth, 0);
}

// For --fit the whole picture is drawn at a few times the size it takes in the panel, however
// large it is, in the proportions the panel's averaging gives it.
TEST(MetafileRaster, AFittedPictureIsDrawnAFewTimesThePanelsSize) {
    const auto halfRed = [](std::int32_t right, std::int32_t bottom, std::int64_t width,
                            std::int64_t height) {
        return TEmfBuilder()
            .Frame(0, 0, right, bottom)
            .Record(kEmrCreateBrush, {1, 0, 0x0000FF, 0})
            .Record(kEmrSelectObject, {1})
            .Record(kEmrSelectObject, {kNullPen})
            .Record(kEmrRectangle, {width / 2, 0, width, height})
            .Bytes();
    };
    const struct {
        std::int32_t right, bottom;  // the frame, hundredths of a millimetre (96 dpi)
        int pictureWidth, pictureHeight;
        int drawnWidth, drawnHeight;
    } cases[] = {
        {254000, 127000, 9600, 4800, 256, 128},  // 64 x 32 in the panel, four times that
        {2540, 1270, 96, 48, 64, 32},            // not four times larger than its place
        {794, 265, 30, 10, 30, 10},              // fits the panel: its own size
        {433000, 2540, 16365, 96, 512, 4},       // 128 x 1 in the panel
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pictureWidth);
        const TMetafileRaster raster =
            RasteriseMetafile(halfRed(c.right, c.bottom, c.pictureWidth, c.pictureHeight),
                              TMetafileTarget::Fit(128, 32));
        EXPECT_EQ(raster.pictureWidth, c.pictureWidth);
        EXPECT_EQ(raster.pictureHeight, c.pictureHeight);
        EXPECT_EQ(raster.left, 0);
        EXPECT_EQ(raster.top, 0);
        ASSERT_EQ(raster.image.width, c.drawnWidth);
        ASSERT_EQ(raster.image.height, c.drawnHeight);
        const TArgbImage& image = raster.image;
        EXPECT_EQ(At(image, image.width / 4, image.height / 2), 0u);
        EXPECT_EQ(At(image, image.width * 3 / 4, image.height / 2), 0xFFFF0000u);
        EXPECT_EQ(At(image, image.width - 1, image.height - 1), 0xFFFF0000u);
    }
}

// Work that lies where the caller reads it is bounded; the same work elsewhere costs nothing.
TEST(MetafileRaster, RefusesMoreDrawingInViewThanAConversionTakes) {
    const TBytes bytes = TEmfBuilder()
                             .Frame(0, 0, 254000, 2540)
                             .Record(kEmrPolygon16, ZigzagBody(400000, 20, 2, 40))
                             .Bytes();
    EXPECT_EQ(OutcomeOf([&] { RasteriseMetafile(bytes, TMetafileTarget::Region(0, 0, 129, 33)); }),
              (TOutcome{Thrown("EInvalidGraphic", EnglishText(TMessage::BadMetafile)),
                        "more drawing in view than a conversion may take"}));
    const TMetafileRaster elsewhere =
        RasteriseMetafile(bytes, TMetafileTarget::Region(5000, 0, 128, 32));
    EXPECT_EQ(elsewhere.image.width, 128);
    EXPECT_EQ(At(elsewhere.image, 0, 0), 0u);
}

// A conversion holds a display list of some tens of megabytes, wherever its shapes lie; the
// window, which keeps to the reader's item budget only, still shows the file.
TEST(MetafileRaster, RefusesADisplayListLargerThanAConversionHolds) {
    TEmfBuilder builder;
    const int boxes = static_cast<int>(metafile::kConversionListBytes / sizeof(TMetaItem)) + 100;
    for (int i = 0; i < boxes; ++i) builder.Record(kEmrRectangle, {-50, -50, -40, -40});
    const TBytes bytes = builder.Bytes();
    EXPECT_EQ(OutcomeOf([&] { TMetafile().LoadFromBytes(bytes); }), (TOutcome{kDone, {}}));
    EXPECT_EQ(OutcomeOf([&] { RasteriseMetafile(bytes, TMetafileTarget::Region(0, 0, 129, 33)); }),
              (TOutcome{Thrown("EInvalidGraphic", EnglishText(TMessage::BadMetafile)),
                        "more drawing than a conversion holds"}));
}

// EMR_STRETCHDIBITS of a side x side 8-bit RLE bitmap in two colours, drawn into (0,0)-(10,10):
// a few bytes a row.
TBytes RleBlit(std::int32_t side) {
    TBytes body(72, 0);
    PutU32(body, 32, static_cast<std::uint32_t>(side));
    PutU32(body, 36, static_cast<std::uint32_t>(side));
    PutU32(body, 40, 80);  // the header, from the record's start
    PutU32(body, 44, 48);
    PutU32(body, 48, 128);  // the bits
    PutU32(body, 60, 0x00CC0020);
    PutU32(body, 64, 10);
    PutU32(body, 68, 10);
    TBytes header(40, 0);
    PutU32(header, 0, 40);
    PutU32(header, 4, static_cast<std::uint32_t>(side));
    PutU32(header, 8, static_cast<std::uint32_t>(side));
    PutU32(header, 12, 1 | 8 << 16);  // planes, bits a pixel
    PutU32(header, 16, 1);            // BI_RLE8
    PutU32(header, 32, 2);            // colours used
    body.insert(body.end(), header.begin(), header.end());
    body.insert(body.end(), {0, 0, 0, 0, 255, 255, 255, 0});
    TBytes bits;
    for (std::int32_t y = 0; y < side; ++y) {
        for (std::int32_t left = side; left > 0; left -= 255)
            bits.insert(bits.end(), {static_cast<std::uint8_t>(std::min(left, 255)),
                                     static_cast<std::uint8_t>(y % 2)});
        bits.insert(bits.end(), {0, 0});
    }
    bits.insert(bits.end(), {0, 1});
    PutU32(body, 52, static_cast<std::uint32_t>(bits.size()));
    body.insert(body.end(), bits.begin(), bits.end());
    while (body.size() % 4) body.push_back(0);
    return body;
}

// Embedded images too: a small file may unpack into a large bitmap. The window takes up to 64
// megapixels; a conversion takes what fits its bound.
TEST(MetafileRaster, RefusesImagesLargerThanAConversionHolds) {
    constexpr std::uint32_t kEmrStretchDiBits = 81;
    const TBytes bytes = TEmfBuilder().Record(kEmrStretchDiBits, RleBlit(2100)).Bytes();
    EXPECT_LT(bytes.size(), 100000u);
    EXPECT_EQ(OutcomeOf([&] { TMetafile().LoadFromBytes(bytes); }), (TOutcome{kDone, {}}));
    EXPECT_EQ(OutcomeOf([&] { RasteriseMetafile(bytes, TMetafileTarget::Region(0, 0, 129, 33)); }),
              (TOutcome{Thrown("EInvalidGraphic", EnglishText(TMessage::BadMetafile)),
                        "images larger than the budget"}));
    const TBytes smaller = TEmfBuilder().Record(kEmrStretchDiBits, RleBlit(1000)).Bytes();
    const TArgbImage image =
        RasteriseMetafile(smaller, TMetafileTarget::Region(0, 0, 129, 33)).image;
    ASSERT_EQ(image.width, 96);
    EXPECT_EQ(At(image, 5, 5) >> 24, 0xFFu);  // the image, drawn
    EXPECT_EQ(At(image, 20, 20), 0u);
}

// Nothing the drawing's libraries might say (about a missing runtime folder, as under root
// shells and cron, or fonts) reaches the caller's standard error.
TEST(MetafileRaster, NothingReachesStandardError) {
    ::unsetenv("XDG_RUNTIME_DIR");
    char name[] = "/tmp/oledcoe-raster-stderr-XXXXXX";
    const int capture = ::mkstemp(name);
    ASSERT_GE(capture, 0);
    ::unlink(name);
    const int saved = ::dup(2);
    ::dup2(capture, 2);
    const TArgbImage image = RasteriseMetafile(BusyDrawing());
    ::dup2(saved, 2);
    ::close(saved);
    EXPECT_EQ(image.width, 96);
    EXPECT_EQ(::lseek(capture, 0, SEEK_END), 0);
    ::close(capture);
}

// A build script may start the program with standard input and output closed.
TEST(MetafileRaster, DrawsWithTheStandardStreamsClosed) {
    const int savedInput = ::dup(0), savedOutput = ::dup(1);
    ::close(0);
    ::close(1);
    TArgbImage image;
    const TOutcome outcome = OutcomeOf([&] { image = RasteriseMetafile(BusyDrawing()); });
    ::dup2(savedInput, 0);
    ::dup2(savedOutput, 1);
    ::close(savedInput);
    ::close(savedOutput);
    ASSERT_EQ(outcome, (TOutcome{kDone, {}}));
    ASSERT_EQ(image.width, 96);
    EXPECT_EQ(image.pixels, RasteriseMetafile(BusyDrawing()).pixels);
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
