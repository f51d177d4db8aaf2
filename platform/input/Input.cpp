// The input stage: a picture file of any kind the command line takes, through the ink rule, into
// panel-sized grids, with the warnings a user is owed on the way.
#include "platform/input/Input.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "core/Exception.h"
#include "core/PathRule.h"
#include "core/ink/Fitter.h"
#include "core/ink/InkRules.h"
#include "platform/graphics/ByteSource.h"
#include "platform/graphics/ImageSink.h"
#include "platform/graphics/MetafileRaster.h"
#include "platform/graphics/readers/PictureExtent.h"
#include "platform/graphics/readers/PictureKinds.h"
#include "platform/graphics/readers/Readers.h"
#include "platform/input/BitmapInk.h"

namespace {

// The reader of a path's extension among every kind; a name without one, or one no reader has,
// is refused before the file is opened.
const TPictureReader& ReaderOf(const std::string& path) {
    const std::string_view extension = ExtractFileExt(path);
    if (extension.empty())
        throw EInvalidGraphic(TMessage::NoExtension, {std::string(ExtractFileName(path))},
                              N_("no extension"));
    const TPictureReader* reader = ReaderForExtension(extension, TReaderSet::All);
    if (!reader)
        throw EInvalidGraphic(TMessage::UnknownExtension, {std::string(extension)},
                              N_("unregistered extension"));
    return *reader;
}

// What the warnings about the first picture rest on.
struct TFirstPicture {
    int width = 0;
    int height = 0;
    long grey = 0;         // under the white rule: region pixels neither white nor black
    long transparent = 0;  // under the white rule: region pixels not quite opaque
    bool paddedWithInk = false;
};

// What the user is told about the first picture: where the white rule is likely not what was
// meant, and where the panel and the picture disagree in size.
void WarnAbout(const TFirstPicture& picture, TPanelSize panel, const TInkOptions& options,
               const TWarn& warn) {
    if (options.WhiteRule() && !options.fit) {
        if (picture.grey > 0) warn({TWarningKind::GreyAsInk, picture.grey, panel});
        if (picture.transparent > 0)
            warn({options.blackBackground ? TWarningKind::TransparentOnBlack
                                          : TWarningKind::TransparentOnWhite,
                  picture.transparent, panel});
    }
    if (options.fit) return;
    if (options.offsetX == 0 && options.offsetY == 0 &&
        (picture.width > panel.width || picture.height > panel.height))
        warn({TWarningKind::Cropped, 0, panel});
    if (picture.paddedWithInk) warn({TWarningKind::PaddedWithInk, 0, panel});
}

// Under the white rule: region pixels neither white nor black; and whether ink shows where the
// picture did not reach.
void CountGreyAndPadding(const TPanelPixels& pixels, const TInkGrid& grid, TPanelSize panel,
                         const TInkOptions& options, TFirstPicture& first) {
    if (!options.WhiteRule()) {
        // Only the padding counts: the first ink beyond the picture settles it.
        first.transparent = 0;
        for (int y = 0; y < panel.height && !first.paddedWithInk; ++y)
            for (int x = 0; x < panel.width; ++x)
                if (pixels.outside[static_cast<std::size_t>(y * panel.width + x)] &&
                    grid.At(x, y)) {
                    first.paddedWithInk = true;
                    break;
                }
        return;
    }
    for (int y = 0; y < panel.height; ++y)
        for (int x = 0; x < panel.width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y * panel.width + x);
            if (pixels.outside[at]) {
                first.paddedWithInk = first.paddedWithInk || grid.At(x, y);
                continue;
            }
            first.grey += pixels.rgb[at] != kWhiteRgb && pixels.rgb[at] != 0;
        }
}

// A bitmap under the white rule takes the direct path: the same grid and warnings, without a
// colour for every pixel of a picture that may be far larger than the panel.
bool DirectBitmap(const std::string& path, const TInkOptions& options) {
    const TPictureReader* reader = ReaderForExtension(ExtractFileExt(path), TReaderSet::All);
    return options.WhiteRule() && !options.fit && reader && reader->kind == TPictureKind::Bitmap;
}

std::vector<TInkGrid> DirectInkGridsOf(const std::string& path, TPanelSize panel,
                                       const TInkOptions& options, const TWarn& warn,
                                       const TTakeGrid& take) {
    TBitmapInk ink = WhiteRuleInkOf(path, panel, options);
    if (!options.quiet && warn) {
        const TFirstPicture first{ink.pictureWidth, ink.pictureHeight, ink.grey, 0,
                                  ink.pastTheEdges && !options.invert};
        WarnAbout(first, panel, options, warn);
    }
    std::vector<TInkGrid> grids;
    if (take)
        take(ink.grid);
    else
        grids.push_back(std::move(ink.grid));
    return grids;
}

// What a picture's images become: each frame, once all its pixels have come, its panel-sized
// grid (the panel's region of it, or the whole of it fitted), so that no frame is kept whole.
class TPanelSink : public TImageSink {
public:
    // keepPixels: each frame's colours, for a grey or colour panel, instead of its ink.
    TPanelSink(TPanelSize panel, const TInkOptions& options, const TWarn& warn,
               bool keepPixels = false)
        : panel_(panel),
          options_(options),
          warn_(warn),
          background_(options.blackBackground ? 0 : kWhiteRgb),
          keepPixels_(keepPixels) {}

    // The frames, kept here unless a taker is given, which has each as it is made.
    std::vector<TInkGrid> grids;
    std::vector<TPanelPixels> colours;
    TTakeGrid takeGrid;
    TTakePixels takePixels;

    // Fitted, an animation's frames after the first come as their changes: the fitter's sums
    // follow them, so a small frame on a large screen costs its own pixels.
    bool TakesChanges() const override { return options_.fit; }
    void Changed(int y, int firstX, int count, const std::uint32_t* before,
                 const std::uint32_t* after) override {
        fitter_->Change(y, firstX, count, before, after);
    }

    void Pixels(int y, int firstX, int stepX, int count, const std::uint32_t* argb) override {
        if (fitter_) {
            fitter_->Pixels(y, firstX, stepX, count, argb);
            return;
        }
        const std::int64_t row = std::int64_t{y} - options_.offsetY;
        if (row < 0 || row >= panel_.height) return;
        if (stepX == 1) {
            // A row's run: the part of it inside the panel found once, not pixel by pixel.
            const std::int64_t from =
                std::max<std::int64_t>(0, std::int64_t{options_.offsetX} - firstX);
            const std::int64_t to = std::min<std::int64_t>(
                count, std::int64_t{panel_.width} + options_.offsetX - firstX);
            if (from >= to) return;
            std::uint32_t* into = &region_.rgb[static_cast<std::size_t>(
                row * panel_.width + firstX + from - options_.offsetX)];
            int transparent = 0;
            std::int64_t i = from;
            // Opaque pixels four at a time: their colour is their RGB.
            for (; i + 4 <= to; i += 4) {
                const std::uint32_t a = argb[i], b = argb[i + 1], c = argb[i + 2], d = argb[i + 3];
                if ((a & b & c & d) < 0xFF000000u) break;
                into[0] = a & 0x00FFFFFF, into[1] = b & 0x00FFFFFF, into[2] = c & 0x00FFFFFF,
                into[3] = d & 0x00FFFFFF;
                into += 4;
            }
            for (; i < to; ++i) {
                const std::uint32_t pixel = argb[i];
                *into++ = Composited(pixel, background_);
                transparent += pixel < 0xFF000000u;
            }
            if (frames_ == 0) first_.transparent += transparent;
            return;
        }
        for (int i = 0; i < count; ++i) {
            const std::int64_t column =
                std::int64_t{firstX} + std::int64_t{i} * stepX - options_.offsetX;
            if (column < 0 || column >= panel_.width) continue;
            const std::size_t at = static_cast<std::size_t>(row * panel_.width + column);
            region_.rgb[at] = Composited(argb[i], background_);
            if (frames_ == 0) first_.transparent += argb[i] < 0xFF000000u;
        }
    }

    void End() override {
        if (keepPixels_) {
            // No ink rule, so nothing of it to warn about: only the size and the frames.
            TPanelPixels pixels = fitter_ ? fitter_->Result() : std::move(region_);
            pixels.delay = delay;
            ++frames_;
            first_.transparent = 0;
            if (takePixels)
                takePixels(pixels);
            else
                colours.push_back(std::move(pixels));
            return;
        }
        const TPanelPixels pixels = fitter_ ? fitter_->Result() : std::move(region_);
        TInkGrid grid = InkGridOf(pixels, options_);
        grid.delay = delay;
        if (frames_++ == 0 && !options_.fit)
            CountGreyAndPadding(pixels, grid, panel_, options_, first_);
        if (takeGrid)
            takeGrid(grid);
        else
            grids.push_back(std::move(grid));
    }

    // Once the whole file has been read well: a bad file is told as bad, and nothing else.
    // frames: those an animation holds and that were not all asked for; orientation: the EXIF
    // orientation not applied.
    void Warn(int frames, int orientation) const {
        if (frames_ == 0 || options_.quiet || !warn_) return;
        if (frames > 1) warn_({TWarningKind::FirstFrameOnly, frames, panel_});
        if (orientation != 1) warn_({TWarningKind::OrientationNotApplied, orientation, panel_});
        WarnAbout(first_, panel_, options_, warn_);
    }

protected:
    TImageWindow Begin(int width, int height) override {
        if (frames_ == 0) first_ = {width, height};
        if (options_.fit) {
            if (!changesOnly || !fitter_) fitter_.emplace(width, height, panel_, background_);
            return {0, 0, width, height};
        }
        // RegionOf's panel, filled in as the pixels come.
        const std::size_t cells =
            static_cast<std::size_t>(panel_.width) * static_cast<std::size_t>(panel_.height);
        region_ = {panel_.width, panel_.height, std::vector<std::uint32_t>(cells, background_),
                   std::vector<std::uint8_t>(cells, 0)};
        // The cells beyond the picture's edges, a row's runs at a time: the columns
        // [inside, end) of a row the picture covers lie inside it.
        const std::int64_t inside =
            std::clamp<std::int64_t>(-std::int64_t{options_.offsetX}, 0, panel_.width);
        const std::int64_t end =
            std::clamp<std::int64_t>(std::int64_t{width} - options_.offsetX, inside, panel_.width);
        for (int y = 0; y < panel_.height; ++y) {
            std::uint8_t* row = region_.outside.data() + PixelIndex(0, y, panel_.width);
            const std::int64_t sy = std::int64_t{options_.offsetY} + y;
            if (sy < 0 || sy >= height) {
                std::fill(row, row + panel_.width, std::uint8_t{1});
                continue;
            }
            std::fill(row, row + inside, std::uint8_t{1});
            std::fill(row + end, row + panel_.width, std::uint8_t{1});
        }
        const auto clamp = [](std::int64_t value, int high) {
            return static_cast<int>(std::clamp<std::int64_t>(value, 0, high));
        };
        const TImageWindow window{clamp(options_.offsetX, width), clamp(options_.offsetY, height),
                                  clamp(std::int64_t{options_.offsetX} + panel_.width, width),
                                  clamp(std::int64_t{options_.offsetY} + panel_.height, height)};
        return window.Empty() ? TImageWindow{} : window;
    }

private:
    TPanelSize panel_;
    TInkOptions options_;
    const TWarn& warn_;
    std::uint32_t background_;
    bool keepPixels_;
    std::optional<TPanelFitter> fitter_;
    TPanelPixels region_;
    TFirstPicture first_;
    int frames_ = 0;  // made so far
};

// A picture stored turned, streamed into the sink as it shows: a stored pixel (x, y) of a
// width x height picture goes where the EXIF orientation puts it.
class TOrientedSink : public TImageSink {
public:
    TOrientedSink(TImageSink& shown, int orientation) : shown_(shown), orientation_(orientation) {
        maxPixels = shown.maxPixels;
    }

    void Pixels(int y, int firstX, int stepX, int count, const std::uint32_t* argb) override {
        if (orientation_ <= 4) {
            // Rows stay rows: only their order or direction changes.
            const bool mirrored = orientation_ == 2 || orientation_ == 3;
            const int shownY = orientation_ >= 3 ? height_ - 1 - y : y;
            if (!mirrored) {
                shown_.Pixels(shownY, firstX, stepX, count, argb);
                return;
            }
            row_.assign(argb, argb + count);
            std::reverse(row_.begin(), row_.end());
            const int lastX = firstX + (count - 1) * stepX;
            shown_.Pixels(shownY, width_ - 1 - lastX, stepX, count, row_.data());
            return;
        }
        // A stored row is a column shown.
        for (int i = 0; i < count; ++i) {
            const int x = firstX + i * stepX;
            const int shownX = orientation_ == 5 || orientation_ == 8 ? y : height_ - 1 - y;
            const int shownY = orientation_ == 5 || orientation_ == 6 ? x : width_ - 1 - x;
            shown_.Pixels(shownY, shownX, 1, 1, &argb[i]);
        }
    }

    void End() override { shown_.End(); }

protected:
    TImageWindow Begin(int width, int height) override {
        width_ = width, height_ = height;
        const bool turned = orientation_ >= 5;
        const TImageWindow shown = turned ? shown_.Open(height, width) : shown_.Open(width, height);
        if (shown.Empty()) return {};
        // The stored pixels of the shown window's corners bound the stored window.
        const auto [x0, y0] = Stored(shown.left, shown.top);
        const auto [x1, y1] = Stored(shown.right - 1, shown.bottom - 1);
        return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1};
    }

private:
    // The stored pixel shown at (x, y).
    std::pair<int, int> Stored(int x, int y) const {
        switch (orientation_) {
            case 2:
                return {width_ - 1 - x, y};
            case 3:
                return {width_ - 1 - x, height_ - 1 - y};
            case 4:
                return {x, height_ - 1 - y};
            case 5:
                return {y, x};
            case 6:
                return {y, height_ - 1 - x};
            case 7:
                return {width_ - 1 - y, height_ - 1 - x};
            case 8:
                return {width_ - 1 - y, x};
            default:
                return {x, y};
        }
    }

    TImageSink& shown_;
    int orientation_;
    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> row_;
};

// The EXIF orientation a JPEG declares in its first bytes (where every writer puts it).
int OrientationOf(TByteSource& file) {
    constexpr std::uint64_t kHead = 128 << 10;
    return JpegOrientation(file.View(0, static_cast<std::size_t>(std::min(file.Size(), kHead))));
}

// Streams a picture from its source into the sink.
void StreamInto(const TPictureReader& reader, TByteSource& source, TPanelSize panel,
                const TInkOptions& options, bool allFrames, std::uint64_t maxPixels,
                bool exifOrientation, int maxFrames, TPanelSink& sink) {
    TReadRequest request;
    // A bitmap read whole keeps only what the region needs (and a pixel more each way, to tell a
    // cropped picture from one that just fits).
    request.keep = options.fit ? TLoadOptions{} : RegionToKeep(panel, options);
    request.allFrames = allFrames;
    sink.maxPixels = maxPixels;
    sink.maxFrames = maxFrames;
    const int orientation = reader.kind == TPictureKind::Jpeg ? OrientationOf(source) : 1;
    int images = 0;
    if (reader.kind == TPictureKind::Metafile) {
        // Drawn only where the sink reads, or for --fit at a few times its size in the panel.
        StreamMetafile(source, sink, options.fit ? panel.width : 0, options.fit ? panel.height : 0);
        images = 1;
    } else if (orientation != 1 && exifOrientation) {
        TOrientedSink oriented(sink, orientation);
        images = reader.stream(source, request, oriented);
    } else {
        images = reader.stream(source, request, sink);
    }
    sink.Warn(allFrames ? 1 : images, exifOrientation ? 1 : orientation);
}

std::vector<TInkGrid> StreamedInkGridsOf(const std::string& path, TPanelSize panel,
                                         const TInkOptions& options, bool allFrames,
                                         const TWarn& warn, std::uint64_t maxPixels,
                                         bool exifOrientation, int maxFrames,
                                         const TTakeGrid& take) {
    const TPictureReader& reader = ReaderOf(path);
    TPanelSink sink(panel, options, warn);
    sink.takeGrid = take;
    TFileSource file(path);
    StreamInto(reader, file, panel, options, allFrames, maxPixels, exifOrientation, maxFrames,
               sink);
    return std::move(sink.grids);
}

const TPictureReader& ReaderOfKind(TPictureKind kind) {
    for (const TPictureReader& reader : PictureReaders())
        if (reader.kind == kind) return reader;
    throw EInvalidGraphic(TMessage::UnknownExtension, {std::string()}, N_("no reader of the kind"));
}

// Memory that ran out is said as such, whichever reader found it, never as a bad file.
template <typename TCall>
auto OutOfMemoryTold(TCall call) -> decltype(call()) {
    try {
        return call();
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    } catch (const EInvalidGraphic& failure) {
        if (failure.Reason() == "out of memory") throw EOutOfMemory();
        throw;
    }
}

}  // namespace

std::vector<TInkGrid> InkGridsOf(const std::string& picturePath, TPanelSize panel,
                                 const TInkOptions& options, bool allFrames, const TWarn& warn,
                                 std::uint64_t maxPixels, bool exifOrientation, int maxFrames,
                                 const TTakeGrid& take) {
    // Memory that ran out is said as such, whichever reader found it, never as a bad file.
    try {
        if (DirectBitmap(picturePath, options))
            return DirectInkGridsOf(picturePath, panel, options, warn, take);
        return StreamedInkGridsOf(picturePath, panel, options, allFrames, warn, maxPixels,
                                  exifOrientation, maxFrames, take);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    } catch (const EInvalidGraphic& failure) {
        if (failure.Reason() == "out of memory") throw EOutOfMemory();
        throw;
    }
}

std::vector<TPanelPixels> PanelPixelsOf(const std::string& picturePath, TPanelSize panel,
                                        const TInkOptions& options, bool allFrames,
                                        const TWarn& warn, std::uint64_t maxPixels,
                                        bool exifOrientation, int maxFrames,
                                        const TTakePixels& take) {
    return OutOfMemoryTold([&] {
        const TPictureReader& reader = ReaderOf(picturePath);
        TPanelSink sink(panel, options, warn, true);
        sink.takePixels = take;
        TFileSource file(picturePath);
        StreamInto(reader, file, panel, options, allFrames, maxPixels, exifOrientation, maxFrames,
                   sink);
        return std::move(sink.colours);
    });
}

std::vector<TInkGrid> InkGridsOf(const TPictureBytes& picture, TPanelSize panel,
                                 const TInkOptions& options, bool allFrames, const TWarn& warn,
                                 std::uint64_t maxPixels, bool exifOrientation, int maxFrames,
                                 const TTakeGrid& take) {
    return OutOfMemoryTold([&] {
        TPanelSink sink(panel, options, warn);
        sink.takeGrid = take;
        TMemorySource source(picture.bytes);
        StreamInto(ReaderOfKind(picture.kind), source, panel, options, allFrames, maxPixels,
                   exifOrientation, maxFrames, sink);
        return std::move(sink.grids);
    });
}

TPipedPicture ReadPipedPicture(std::FILE* stream) {
    std::vector<std::uint8_t> bytes(kSignatureLength);
    // The head first: a stream that is no picture is refused before the rest is read.
    std::size_t got = 0;
    while (got < bytes.size()) {
        const std::size_t read = std::fread(bytes.data() + got, 1, bytes.size() - got, stream);
        if (read == 0) break;
        got += read;
    }
    if (std::ferror(stream)) ThrowReadError();
    bytes.resize(got);
    const TPictureReader* reader = ReaderForSignature(bytes);
    if (!reader) throw EReadError(TMessage::NotAPicture);
    // From a megabyte on, at each doubling, the picture may have ended
    // (a long tail after it is left unread, as a file's is): the walks cost the bytes once.
    std::uint64_t nextLook = 1 << 20;
    std::uint8_t chunk[64 * 1024];
    std::size_t read = 0;
    while ((read = std::fread(chunk, 1, sizeof chunk, stream)) > 0) {
        if (bytes.size() + read > kPictureFileLimit)
            throw EReadError(TMessage::PipedPictureTooLarge,
                             {std::to_string(kPictureFileLimit >> 30) + " GiB"});
        bytes.insert(bytes.end(), chunk, chunk + read);
        if (bytes.size() < nextLook) continue;
        nextLook *= 2;
        TMemorySource sofar(bytes);
        if (const auto extent = PictureExtent(reader->kind, sofar);
            extent && *extent < bytes.size()) {
            bytes.resize(static_cast<std::size_t>(*extent));
            bytes.shrink_to_fit();
            return {std::move(bytes), reader->kind};
        }
    }
    if (std::ferror(stream)) ThrowReadError();
    return {std::move(bytes), reader->kind};
}

std::vector<TPanelPixels> PanelPixelsOf(const TPictureBytes& picture, TPanelSize panel,
                                        const TInkOptions& options, bool allFrames,
                                        const TWarn& warn, std::uint64_t maxPixels,
                                        bool exifOrientation, int maxFrames,
                                        const TTakePixels& take) {
    return OutOfMemoryTold([&] {
        TPanelSink sink(panel, options, warn, true);
        sink.takePixels = take;
        TMemorySource source(picture.bytes);
        StreamInto(ReaderOfKind(picture.kind), source, panel, options, allFrames, maxPixels,
                   exifOrientation, maxFrames, sink);
        return std::move(sink.colours);
    });
}

namespace {

// Every frame whole, as it shows.
class TFramesSink : public TImageSink {
public:
    std::vector<TArgbImage> frames;
    std::vector<int> delays;
    std::uint64_t maxKeptPixels = std::numeric_limits<std::uint64_t>::max();

    void Pixels(int y, int firstX, int stepX, int count, const std::uint32_t* argb) override {
        std::uint32_t* row = frame_.pixels.data() +
                             static_cast<std::size_t>(y) * static_cast<std::size_t>(frame_.width);
        for (int i = 0; i < count; ++i) row[firstX + i * stepX] = argb[i];
    }
    void End() override {
        frames.push_back(std::move(frame_));
        delays.push_back(delay);
    }

protected:
    TImageWindow Begin(int width, int height) override {
        // Every frame is kept whole: together they answer to the budget, frame by frame.
        const std::uint64_t pixels = std::uint64_t(width) * std::uint64_t(height);
        if (pixels > maxKeptPixels - std::min(kept_, maxKeptPixels))
            throw EInvalidGraphic(TMessage::FramesTooLarge, {std::to_string(maxKeptPixels)});
        kept_ += pixels;
        frame_ = {width, height,
                  std::vector<std::uint32_t>(static_cast<std::size_t>(width) *
                                             static_cast<std::size_t>(height))};
        return {0, 0, width, height};
    }

private:
    TArgbImage frame_;
    std::uint64_t kept_ = 0;
};

}  // namespace

namespace {

// Keeps the first image's size and asks for none of its pixels.
class TSizeSink : public TImageSink {
public:
    std::optional<TPanelSize> size;
    void Pixels(int, int, int, int, const std::uint32_t*) override {}

protected:
    TImageWindow Begin(int width, int height) override {
        if (!size) size = TPanelSize{width, height};
        return {};
    }
};

}  // namespace

TPanelSize PictureSizeOf(const std::string& picturePath, std::uint64_t maxPixels) {
    const TPictureReader& reader = ReaderOf(picturePath);
    TFileSource file(picturePath);
    TReadRequest request;
    if (reader.kind == TPictureKind::Metafile) {
        const std::vector<TArgbImage> drawn = reader.read(file, request);
        if (drawn.empty()) return {};
        return {drawn.front().width, drawn.front().height};
    }
    TSizeSink sink;
    sink.maxPixels = maxPixels;
    reader.stream(file, request, sink);
    return sink.size.value_or(TPanelSize{});
}

std::vector<TArgbImage> DecodedPicture(const std::string& picturePath, std::uint64_t maxPixels,
                                       std::vector<int>* delays, std::uint64_t maxKeptPixels,
                                       int maxFrames, bool allFrames) {
    return OutOfMemoryTold([&] {
        const TPictureReader& reader = ReaderOf(picturePath);
        TReadRequest request;
        request.allFrames = allFrames;
        TFileSource file(picturePath);
        if (reader.kind == TPictureKind::Metafile) {
            std::vector<TArgbImage> frames = reader.read(file, request);
            if (delays) delays->assign(frames.size(), 0);
            return frames;
        }
        // Streamed as oled2coe streams it, so that the same budget refuses a picture before it is
        // decoded.
        TFramesSink sink;
        sink.maxPixels = maxPixels;
        sink.maxKeptPixels = maxKeptPixels;
        sink.maxFrames = maxFrames;
        reader.stream(file, request, sink);
        if (delays) *delays = std::move(sink.delays);
        return std::move(sink.frames);
    });
}

std::vector<TWarning> WarningsOfRegion(const TArgbImage& picture, const TPanelPixels& pixels,
                                       const TInkGrid& grid, TPanelSize panel,
                                       const TInkOptions& options) {
    std::vector<TWarning> warnings;
    if (options.quiet) return warnings;
    TFirstPicture first{picture.width, picture.height};
    if (!options.fit) {
        for (int y = 0; y < panel.height && options.WhiteRule(); ++y)
            for (int x = 0; x < panel.width; ++x) {
                if (pixels.outside[static_cast<std::size_t>(y * panel.width + x)]) continue;
                const std::int64_t sx = std::int64_t{options.offsetX} + x,
                                   sy = std::int64_t{options.offsetY} + y;
                first.transparent +=
                    picture.pixels[static_cast<std::size_t>(sy * picture.width + sx)] < 0xFF000000u;
            }
        CountGreyAndPadding(pixels, grid, panel, options, first);
    }
    WarnAbout(first, panel, options,
              [&warnings](const TWarning& warning) { warnings.push_back(warning); });
    return warnings;
}
