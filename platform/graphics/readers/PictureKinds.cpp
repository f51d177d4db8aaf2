/*
 * Binds each picture kind to its extensions, signature test and decoding functions in one constant
 * table, which the lookups at the end search by extension or by a file's first bytes. The row
 * found offers two paths: read returns the images in a vector, while stream pushes them into a
 * sink as Open, Pixels and End. PNG, JPEG and GIF bytes are fetched through PictureIn, which walks
 * a large file's structure to take only the picture's own part. Bitmaps are streamed row by row
 * through a local adapter; icons and metafiles are decoded whole and then shown. The functions
 * keep no state between calls.
 */
#include "platform/graphics/readers/PictureKinds.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "core/Exception.h"
#include "platform/graphics/ByteSource.h"
#include "platform/graphics/DecodedImage.h"
#include "platform/graphics/DibReader.h"
#include "platform/graphics/ImageSink.h"
#include "platform/graphics/MetafileRaster.h"
#include "platform/graphics/PictureLimits.h"
#include "platform/graphics/readers/Picture.h"
#include "platform/graphics/readers/PictureExtent.h"
#include "platform/graphics/readers/Readers.h"

namespace {

// Changes only the bytes A to Z, so the result doesn't depend on the locale and the bytes of a
// UTF-8 name pass unchanged.
std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// A head too short for the signature at that place gives false before any byte is compared. The
// cast to an unsigned byte matters where char is signed: '\x89' would be -119 there and never
// equal the file's 137.
bool StartsWith(std::span<const std::uint8_t> head, std::string_view signature,
                std::size_t at = 0) {
    return head.size() >= at + signature.size() &&
           std::equal(signature.begin(), signature.end(), head.begin() + static_cast<long>(at),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

bool BitmapSignature(std::span<const std::uint8_t> head) { return StartsWith(head, "BM"); }
// The sv suffix keeps the zero bytes: made from a plain literal, the view would end at the first
// zero, have length 0 and match every head.
bool IconSignature(std::span<const std::uint8_t> head) {
    using namespace std::string_view_literals;
    return StartsWith(head, "\0\0\1\0"sv) || StartsWith(head, "\0\0\2\0"sv);
}
// The second form needs two places to agree, at 0 and at 40. Its last byte is 40 + 4 = 44 bytes
// in, which is what kSignatureLength provides for; a shorter head can't match it.
bool MetafileSignature(std::span<const std::uint8_t> head) {
    using namespace std::string_view_literals;
    return StartsWith(head, "\xD7\xCD\xC6\x9A"sv) ||
           (StartsWith(head, "\1\0\0\0"sv) && StartsWith(head, " EMF", 40));
}
bool PngSignature(std::span<const std::uint8_t> head) {
    return StartsWith(head, "\x89PNG\r\n\x1A\n");
}
bool JpegSignature(std::span<const std::uint8_t> head) { return StartsWith(head, "\xFF\xD8\xFF"); }
bool GifSignature(std::span<const std::uint8_t> head) {
    return StartsWith(head, "GIF87a") || StartsWith(head, "GIF89a");
}

// Returns the base type so that each instance fits the table's newGraphic pointer.
template <typename TGraphicClass>
std::unique_ptr<TGraphic> New() {
    return std::make_unique<TGraphicClass>();
}

// A bitmap's colours as opaque pixels.
TArgbImage OpaqueImageOf(const TBitmap& bitmap) {
    TArgbImage image{bitmap.Width(), bitmap.Height(), {}};
    image.pixels.reserve(bitmap.Pixels().size());
    // The alpha byte is set to 0xFF and the colour reordered to ARGB: red 255, green 128, blue 0
    // becomes 0xFFFF8000.
    for (const TColor colour : bitmap.Pixels())
        image.pixels.push_back(0xFF000000u | std::uint32_t{RedOf(colour)} << 16 |
                               std::uint32_t{GreenOf(colour)} << 8 | BlueOf(colour));
    return image;
}

// Goes through LoadGraphicFromSource so that memory running out arrives as EInvalidGraphic, not as
// std::bad_alloc. Only the part that request.keep asks for is loaded; allFrames has no bearing on
// a single image.
std::vector<TArgbImage> ReadBitmap(TByteSource& source, const TReadRequest& request) {
    TBitmap bitmap;
    LoadGraphicFromSource(bitmap, source, request.keep);
    std::vector<TArgbImage> images;
    images.push_back(OpaqueImageOf(bitmap));
    return images;
}

std::vector<TArgbImage> ReadIcon(TByteSource& source, const TReadRequest& request) {
    TIcon icon;
    LoadGraphicFromSource(icon, source, request.keep);
    std::vector<TArgbImage> images;
    images.push_back(icon.Image());
    return images;
}

// The kinds read whole, from the file's bytes.
std::span<const std::uint8_t> WholeFile(TByteSource& source) {
    // Checked on the 64-bit size, before it is narrowed to std::size_t and the bytes are asked
    // for.
    if (source.Size() > kPictureFileLimit) ThrowReadError(N_("file too large"));
    return source.View(0, static_cast<std::size_t>(source.Size()));
}

// A file up to this size is read whole at once; a larger one only as far as its picture goes,
// so that a small picture with a long tail of other bytes costs the picture.
constexpr std::uint64_t kReadWholeUpTo = 32 << 20;

// The bytes of the picture a file of the kind holds: all of a file that is not large, else those
// its structure takes (Extent).
template <std::uint64_t (*Extent)(TByteSource&)>
std::span<const std::uint8_t> PictureIn(TByteSource& source) {
    // 32 MiB exactly still counts as not large.
    if (source.Size() <= kReadWholeUpTo) return WholeFile(source);
    // The walk gives the whole file's size when the structure is broken, so the limit is still
    // needed after it. It applies to the extent, not the file: a file above the limit is read if
    // its picture ends below it.
    const std::uint64_t extent = Extent(source);
    if (extent > kPictureFileLimit) ThrowReadError(N_("file too large"));
    return source.View(0, static_cast<std::size_t>(extent));
}

// Adapts a decoder of bytes to the table's read signature, for a kind that has no walk to find its
// end.
template <TArgbImage (*Decode)(std::span<const std::uint8_t>)>
std::vector<TArgbImage> ReadWhole(TByteSource& source, const TReadRequest&) {
    std::vector<TArgbImage> images;
    images.push_back(Decode(WholeFile(source)));
    return images;
}

template <TArgbImage (*Decode)(std::span<const std::uint8_t>),
          std::uint64_t (*Extent)(TByteSource&)>
std::vector<TArgbImage> ReadPicture(TByteSource& source, const TReadRequest&) {
    std::vector<TArgbImage> images;
    images.push_back(Decode(PictureIn<Extent>(source)));
    return images;
}

TArgbImage ReadPngFile(std::span<const std::uint8_t> bytes) { return ReadPng(bytes); }

// Apart from ReadPicture because ReadGif needs allFrames and returns a vector itself.
std::vector<TArgbImage> ReadGifFile(TByteSource& source, const TReadRequest& request) {
    return ReadGif(PictureIn<GifExtent>(source), request.allFrames);
}

// An image read whole, into the sink.
void Show(const TArgbImage& image, TImageSink& sink) {
    // The sink chooses the part it wants. An empty window still gets its End, so that a sink which
    // counts or stores images there sees this one.
    const TImageWindow window = sink.Open(image.width, image.height);
    if (window.Empty()) {
        sink.End();
        return;
    }
    // Rows are stored one after the other at full width: with width 100, left 5 and y 2 the run
    // starts at pixel 205.
    for (int y = window.top; y < window.bottom; ++y)
        sink.Pixels(
            y, window.left, 1, window.right - window.left,
            &image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                          static_cast<std::size_t>(window.left)]);
    sink.End();
}

// Every image is decoded and held before the first is shown, so a failure in Read leaves the sink
// untouched.
template <std::vector<TArgbImage> (*Read)(TByteSource&, const TReadRequest&)>
int StreamWhole(TByteSource& source, const TReadRequest& request, TImageSink& sink) {
    const std::vector<TArgbImage> images = Read(source, request);
    for (const TArgbImage& image : images) Show(image, sink);
    return static_cast<int>(images.size());
}

// The size a bitmap's header declares, or nothing when it is too short to say: a bitmap read
// whole is held whole, so its budget is checked before it is decoded (a side beyond every
// reader's cap is left to the bitmap reader's own, truer reason).
std::optional<std::pair<std::int64_t, std::int64_t>> DeclaredBitmapSize(TByteSource& source) {
    // 26 bytes reach the end of the size fields in both header forms: 14 + 12 for the short
    // header, 22 + 4 for the height of the longer ones.
    if (source.Size() < 26) return std::nullopt;
    const std::span<const std::uint8_t> head = source.View(0, 26);
    // Little-endian: the bytes 0x80 0x02 give 0x0280, which is 640.
    const auto u16 = [&](std::size_t at) {
        return std::uint32_t{head[at]} | std::uint32_t{head[at + 1]} << 8;
    };
    const auto i32 = [&](std::size_t at) {
        return static_cast<std::int32_t>(u16(at) | std::uint32_t{u16(at + 2)} << 16);
    };
    // A header size of 12 marks the old core header, with 16-bit unsigned sides; the others hold
    // signed 32-bit ones.
    if (u16(14) == 12) return std::pair<std::int64_t, std::int64_t>{u16(18), u16(20)};
    // A negative height only means rows stored top-down, so the magnitude counts. Widening before
    // std::abs keeps -2147483648 from overflowing.
    return std::pair<std::int64_t, std::int64_t>{std::abs(std::int64_t{i32(18)}),
                                                 std::abs(std::int64_t{i32(22)})};
}

int StreamBitmap(TByteSource& source, const TReadRequest& request, TImageSink& sink) {
    const TLoadOptions whole;
    // Options equal to the defaults ask for no cropping, and only then is the declared size held
    // against the budget. The sides are bounded before they are multiplied. A product equal to the
    // budget passes: 3000 x 2000 is refused at 5,999,999 pixels but not at 6,000,000.
    if (request.keep.keepWidth == whole.keepWidth && request.keep.keepHeight == whole.keepHeight)
        if (const auto size = DeclaredBitmapSize(source);
            size && size->first <= kPictureSideLimit && size->second <= kPictureSideLimit &&
            std::uint64_t(size->first) * std::uint64_t(size->second) > sink.maxPixels)
            ThrowAboveBudget(static_cast<int>(std::min<std::int64_t>(size->first, INT32_MAX)),
                             static_cast<int>(std::min<std::int64_t>(size->second, INT32_MAX)),
                             sink.maxPixels);
    // Row by row: neither the file's rows nor their colours are held whole.
    class TRowsToSink : public TBitmapRows {
    public:
        explicit TRowsToSink(TImageSink& sink) : sink_(sink) {}
        void Begin(int width, int height) override {
            // The sink is opened here, once the decoder knows the size, so Begin has to come
            // before any Row. An empty window leaves row_ empty, and Row then drops everything.
            window_ = sink_.Open(width, height);
            row_.resize(static_cast<std::size_t>(std::max(window_.right - window_.left, 0)));
        }
        // Takes a row at the picture's full width and passes on only the window's columns. The
        // buffer is overwritten by the next row, so the sink must use the pixels during the call.
        void Row(int y, const TColor* colours) override {
            if (y < window_.top || y >= window_.bottom || row_.empty()) return;
            for (std::size_t i = 0; i < row_.size(); ++i) {
                const TColor colour = colours[static_cast<std::size_t>(window_.left) + i];
                row_[i] = 0xFF000000u | std::uint32_t{RedOf(colour)} << 16 |
                          std::uint32_t{GreenOf(colour)} << 8 | BlueOf(colour);
            }
            sink_.Pixels(y, window_.left, 1, static_cast<int>(row_.size()), row_.data());
        }

    private:
        TImageSink& sink_;
        TImageWindow window_;
        std::vector<std::uint32_t> row_;
    } rows(sink);
    // The reason's text matters: Input.cpp compares a failure's Reason() with "out of memory" to
    // report it as EOutOfMemory, so the two must change together.
    try {
        DecodeBitmapRows(source, request.keep, rows);
    } catch (const std::bad_alloc&) {
        // As the window tells it.
        ThrowInvalidGraphic(TMessage::BadBitmap, N_("out of memory"));
    }
    // Reached only when decoding didn't throw, so a damaged bitmap never completes a frame in the
    // sink.
    sink.End();
    return 1;
}

int StreamPng(TByteSource& source, const TReadRequest& request, TImageSink& sink) {
    const std::span<const std::uint8_t> bytes = PictureIn<PngExtent>(source);
    // ReadApngInto gives 0, with nothing read, for a PNG that is no animation; the sink is then
    // still unopened and the default image follows.
    if (request.allFrames)
        if (const int frames = ReadApngInto(bytes, sink); frames > 0) return frames;
    // The default image; an animation's further frames are counted, not shown.
    DecodeInto(bytes, DecodePng, sink, TMessage::BadPng);
    // A plain PNG counts 0 frames and is reported as 1. An animation of 12 returns 12 though one
    // image was shown, from which the caller warns that only the first was used.
    return std::max(ApngFrameCount(bytes), 1);
}

int StreamJpeg(TByteSource& source, const TReadRequest&, TImageSink& sink) {
    ReadJpegInto(PictureIn<JpegExtent>(source), sink);
    return 1;
}

// Returns the number of images in the file, also when only the first was shown.
int StreamGif(TByteSource& source, const TReadRequest& request, TImageSink& sink) {
    return ReadGifInto(PictureIn<GifExtent>(source), sink, request.allFrames);
}

// Kept in lower case, since ReaderForExtension lowers only the name it is asked for. The table's
// rows hold spans over these arrays, so they need static storage.
constexpr std::string_view kBitmapExtensions[] = {"bmp"};
constexpr std::string_view kIconExtensions[] = {"ico"};
constexpr std::string_view kMetafileExtensions[] = {"emf", "wmf"};
constexpr std::string_view kPngExtensions[] = {"png"};
constexpr std::string_view kJpegExtensions[] = {"jpg", "jpeg"};
constexpr std::string_view kGifExtensions[] = {"gif"};

// The fields follow TPictureReader's order. A nullptr for newGraphic is what keeps PNG, JPEG and
// GIF out of the Window set. The signatures start with different bytes from row to row, so a head
// matches one row at most; a new kind that shares a start would make the order count.
const TPictureReader kReaders[] = {
    {TPictureKind::Bitmap, kBitmapExtensions, BitmapSignature, TMessage::BadBitmap, New<TBitmap>,
     ReadBitmap, StreamBitmap},
    {TPictureKind::Icon, kIconExtensions, IconSignature, TMessage::BadIcon, New<TIcon>, ReadIcon,
     StreamWhole<ReadIcon>},
    {TPictureKind::Metafile, kMetafileExtensions, MetafileSignature, TMessage::BadMetafile,
     New<TMetafile>, ReadWhole<RasteriseMetafile>, StreamWhole<ReadWhole<RasteriseMetafile>>},
    {TPictureKind::Png, kPngExtensions, PngSignature, TMessage::BadPng, nullptr,
     ReadPicture<ReadPngFile, PngExtent>, StreamPng},
    {TPictureKind::Jpeg, kJpegExtensions, JpegSignature, TMessage::BadJpeg, nullptr,
     ReadPicture<ReadJpeg, JpegExtent>, StreamJpeg},
    {TPictureKind::Gif, kGifExtensions, GifSignature, TMessage::BadGif, nullptr, ReadGifFile,
     StreamGif},
};

}  // namespace

std::span<const TPictureReader> PictureReaders() { return kReaders; }

// Searches in table order and returns a pointer into the static table, valid for the whole run and
// not to be freed. "PNG" finds its row under All but gives nullptr under Window; an empty
// extension or one with its dot matches nothing.
const TPictureReader* ReaderForExtension(std::string_view extension, TReaderSet set) {
    const std::string key = LowerAscii(extension);
    for (const TPictureReader& reader : kReaders) {
        if (set == TReaderSet::Window && !reader.WindowKind()) continue;
        if (std::find(reader.extensions.begin(), reader.extensions.end(), key) !=
            reader.extensions.end())
            return &reader;
    }
    return nullptr;
}

// A head shorter than a signature simply fails that test, so an empty one ends in nullptr.
const TPictureReader* ReaderForSignature(std::span<const std::uint8_t> head) {
    for (const TPictureReader& reader : kReaders)
        if (reader.hasSignature(head)) return &reader;
    return nullptr;
}
