// GIF through giflib's record-by-record API (it reports errors by return codes, never by jumps):
// the logical screen, then each image drawn onto it at its place, with the graphic control
// extension's transparency and disposal.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "core/Exception.h"
#include "platform/graphics/PictureLimits.h"
#include "platform/graphics/readers/AnimationScreen.h"
#include "platform/graphics/readers/GifLzw.h"
#include "platform/graphics/readers/Readers.h"

namespace {

// LZW codes are at most 12 bits and stand for at most 4096 pixels each.
constexpr std::uint64_t kGifPixelsPerByte = 4096 * 8 / 12 + 1;

[[noreturn]] void ThrowBadGif(std::string_view reason) {
    ThrowInvalidGraphic(TMessage::BadGif, reason);
}

// One of our own reasons for giflib's error code: its texts are English only.
std::string_view ReasonOf(int error) {
    switch (error) {
        case D_GIF_ERR_OPEN_FAILED:
        case D_GIF_ERR_READ_FAILED:
        case D_GIF_ERR_EOF_TOO_SOON:
            return N_("file cut short");
        case D_GIF_ERR_NOT_GIF_FILE:
            return N_("not a GIF file");
        case D_GIF_ERR_NO_SCRN_DSCR:
        case D_GIF_ERR_NO_IMAG_DSCR:
            return N_("bad header");
        case D_GIF_ERR_NO_COLOR_MAP:
            return N_("no colour table");
        case D_GIF_ERR_WRONG_RECORD:
            return N_("unknown block");
        case D_GIF_ERR_DATA_TOO_BIG:
            return N_("more pixels than the image holds");
        case D_GIF_ERR_NOT_ENOUGH_MEM:
            return N_("out of memory");
        case D_GIF_ERR_IMAGE_DEFECT:
            return N_("bad compressed data");
        default:
            return N_("damaged data");
    }
}

struct TGifSource {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* into, int count) {
    auto* source = static_cast<TGifSource*>(gif->UserData);
    const std::size_t wanted = static_cast<std::size_t>(std::max(count, 0));
    const std::size_t given = std::min(wanted, source->bytes.size() - source->at);
    std::memcpy(into, source->bytes.data() + source->at, given);
    source->at += given;
    return static_cast<int>(given);
}

// Closes the decoder on every path.
struct TGifFile {
    GifFileType* gif = nullptr;
    TGifSource* source = nullptr;
    ~TGifFile() {
        int ignored = 0;
        if (gif) DGifCloseFile(gif, &ignored);
    }
    [[noreturn]] void Fail() const { ThrowBadGif(ReasonOf(gif->Error)); }
};

// The pixels of the image whose descriptor giflib has just read, decoded here rather than by
// DGifGetLine: giflib's refusals, a few times its speed. giflib has taken the minimum code size
// (the byte before the data); the data's end is given back to it for the records after.
class TGifPixels {
public:
    explicit TGifPixels(TGifFile& file)
        : file_(file),
          lzw_(file.source->bytes, file.source->at, file.source->bytes[file.source->at - 1],
               std::uint64_t(file.gif->Image.Width) * std::uint64_t(file.gif->Image.Height)) {}
    void Line(GifPixelType* into, int count) {
        if (!lzw_.Line(into, count)) Fail();
        file_.source->at = lzw_.Position();
    }
    // The rest of an image whose rows are not all decoded: its data blocks are walked to their
    // end (a file cut short is refused), not decoded.
    void SkipRest() {
        if (!lzw_.SkipRest()) Fail();
        file_.source->at = lzw_.Position();
    }

private:
    [[noreturn]] void Fail() const {
        switch (lzw_.fault) {
            case TGifLzw::TFault::Defect:
                ThrowBadGif(ReasonOf(D_GIF_ERR_IMAGE_DEFECT));
            case TGifLzw::TFault::TooMany:
                ThrowBadGif(ReasonOf(D_GIF_ERR_DATA_TOO_BIG));
            case TGifLzw::TFault::EndTooSoon:
                ThrowBadGif(ReasonOf(D_GIF_ERR_EOF_TOO_SOON));
            default:
                ThrowBadGif(ReasonOf(D_GIF_ERR_READ_FAILED));
        }
    }
    TGifFile& file_;
    TGifLzw lzw_;
};

bool Fits(std::uint64_t width, std::uint64_t height, std::size_t fileSize) {
    return width <= OLED_MAX_SIDE && height <= OLED_MAX_SIDE && width * height <= OLED_MAX_PIXELS &&
           width * height <= kGifPixelsPerByte * fileSize + (1u << 20);
}

// What the graphic control extension says about the next image.
struct TFrameControl {
    int transparentIndex = -1;
    int disposal = 0;
    int delay = 0;  // hundredths of a second
};

TFrameControl ControlOf(const GifByteType* block) {
    TFrameControl control;
    if (block[0] < 4) return control;
    control.disposal = (block[1] >> 2) & 7;
    control.delay = block[2] | block[3] << 8;
    if (block[1] & 1) control.transparentIndex = block[4];
    return control;
}

// The rows of an interlaced image in the order they are stored.
std::vector<int> RowOrder(int height, bool interlaced) {
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y) order.push_back(y);
        return order;
    }
    constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < height; y += kStep[pass]) order.push_back(y);
    return order;
}

// How many of the image's stored rows (in RowOrder) must be decoded for the screen rows from
// top to bottom: up to the last of them; the rest of the image is skipped undecoded.
std::size_t RowsToDecode(const std::vector<int>& order, int frameTop, int top, int bottom) {
    for (std::size_t n = order.size(); n > 0; --n) {
        const std::int64_t y = std::int64_t{frameTop} + order[n - 1];
        if (y >= top && y < bottom) return n;
    }
    return 0;
}

// The rest of an image not shown: its data blocks are walked to their end (a file cut short is
// refused), not decoded.
void SkipRestOfImage(TGifFile& file) {
    GifByteType* block = nullptr;
    do {
        if (DGifGetCodeNext(file.gif, &block) != GIF_OK) file.Fail();
    } while (block);
}

// Checks the image whose descriptor giflib has just read, and makes its palette: 256 entries
// padded with zeros (transparent), so that no index can fault; the transparent one 0 too.
void CheckedPalette(TGifFile& file, const TFrameControl& control, std::size_t fileSize,
                    std::uint64_t maxPixels, std::uint32_t (&palette)[256]) {
    const GifImageDesc& desc = file.gif->Image;
    if (desc.Width <= 0 || desc.Height <= 0) ThrowBadGif(N_("empty image"));
    const auto width = static_cast<std::uint64_t>(desc.Width),
               height = static_cast<std::uint64_t>(desc.Height);
    if (!Fits(width, height, fileSize)) ThrowBadGif(N_("image too large"));
    if (width * height > maxPixels) ThrowAboveBudget(desc.Width, desc.Height, maxPixels);
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : file.gif->SColorMap;
    if (!map) ThrowBadGif(N_("no colour table"));
    std::fill(std::begin(palette), std::end(palette), 0u);
    for (int i = 0; i < std::min(map->ColorCount, 256); ++i) {
        const GifColorType& c = map->Colors[i];
        palette[i] =
            0xFF000000u | std::uint32_t{c.Red} << 16 | std::uint32_t{c.Green} << 8 | c.Blue;
    }
    if (control.transparentIndex >= 0) palette[control.transparentIndex] = 0;
}

// The part of the logical screen the sink reads, with the images drawn onto it one over the
// other: a panel-sized window when a region is read, the whole screen only when all of it is.
class TGifCanvas : public TAnimationScreen {
public:
    using TAnimationScreen::TAnimationScreen;

    // Reads the image whose descriptor giflib has just read and draws it.
    void Draw(TGifFile& file, const TFrameControl& control, std::size_t fileSize,
              std::uint64_t maxPixels) {
        const GifImageDesc& desc = file.gif->Image;
        std::uint32_t palette[256];
        CheckedPalette(file, control, fileSize, maxPixels, palette);
        std::uint8_t slots[256];
        const bool indexed = Slots(palette, slots);

        if (control.disposal == 3) Remember(desc.Left, desc.Top, desc.Width, desc.Height);
        Touch(desc.Left, desc.Top, desc.Width, desc.Height);
        left_ = desc.Left, top_ = desc.Top, frameWidth_ = desc.Width, frameHeight_ = desc.Height;
        // The frame's columns inside the window.
        const int first = std::clamp(window_.left - desc.Left, 0, desc.Width);
        const int end = std::clamp(window_.right - desc.Left, first, desc.Width);
        std::vector<GifPixelType> line(static_cast<std::size_t>(desc.Width));
        const std::vector<int> order = RowOrder(desc.Height, desc.Interlace);
        const std::size_t rows = RowsToDecode(order, desc.Top, window_.top, window_.bottom);
        TGifPixels pixels(file);
        for (std::size_t n = 0; n < rows; ++n) {
            const int y = order[n];
            pixels.Line(line.data(), desc.Width);
            const int screenY = desc.Top + y;
            if (screenY < window_.top || screenY >= window_.bottom) continue;
            const std::ptrdiff_t at = desc.Left + first - window_.left;
            const GifPixelType* index = line.data() + first;
            if (indexed)
                Lay(SlotRow(screenY) + at, index, end - first, slots,
                    control.transparentIndex >= 0);
            else
                Lay(Row(screenY) + at, index, end - first, palette, control.transparentIndex >= 0);
        }
        if (rows < order.size()) pixels.SkipRest();
        disposal_ = control.disposal;
    }

    // Undoes the last image as its disposal method asks, before the next is drawn.
    void Dispose() {
        if (disposal_ == 3) {
            Restore();
        } else if (disposal_ == 2) {
            Clear(left_, top_, frameWidth_, frameHeight_);
        }
        disposal_ = 0;
    }

private:
    // A row's pixels by the table of their indices (colours or slots; 0 transparent, which an
    // image with a transparent index leaves as it was).
    template <typename TCell>
    static void Lay(TCell* row, const GifPixelType* index, int count, const TCell (&table)[256],
                    bool transparent) {
        if (!transparent) {
            for (int x = 0; x < count; ++x) row[x] = table[index[x]];
            return;
        }
        for (int x = 0; x < count; ++x)
            if (const TCell cell = table[index[x]]; cell != 0) row[x] = cell;
    }

    int left_ = 0, top_ = 0, frameWidth_ = 0, frameHeight_ = 0, disposal_ = 0;
};

// The first image alone, as it shows on the transparent screen, streamed row by row: no canvas
// is kept, however large the part the sink reads (the whole screen, fitted).
void StreamAlone(TGifFile& file, const TFrameControl& control, std::size_t fileSize,
                 const TImageWindow& window, TImageSink& sink) {
    const GifImageDesc& desc = file.gif->Image;
    std::uint32_t palette[256];
    CheckedPalette(file, control, fileSize, sink.maxPixels, palette);
    const int columns = std::max(window.right - window.left, 0);
    std::vector<std::uint32_t> row(static_cast<std::size_t>(columns), 0u);
    const auto frameTop = static_cast<std::int64_t>(desc.Top), frameBottom = frameTop + desc.Height;
    // The screen's rows the image leaves transparent.
    if (columns > 0)
        for (int y = window.top; y < window.bottom; ++y)
            if (y < frameTop || y >= frameBottom)
                sink.Pixels(y, window.left, 1, columns, row.data());
    const int first = std::clamp(window.left - desc.Left, 0, desc.Width);
    const int end = std::clamp(window.right - desc.Left, first, desc.Width);
    const int at = desc.Left + first - window.left;         // where the image's first column lands
    const bool covers = at == 0 && end - first == columns;  // no transparent column to clear
    std::vector<GifPixelType> line(static_cast<std::size_t>(desc.Width));
    const std::vector<int> order = RowOrder(desc.Height, desc.Interlace);
    const std::size_t rows =
        columns > 0 ? RowsToDecode(order, desc.Top, window.top, window.bottom) : 0;
    TGifPixels pixels(file);
    for (std::size_t n = 0; n < rows; ++n) {
        const int y = order[n];
        pixels.Line(line.data(), desc.Width);
        const std::int64_t screenY = frameTop + y;
        if (screenY < window.top || screenY >= window.bottom || columns == 0) continue;
        if (!covers) std::fill(row.begin(), row.end(), 0u);
        for (int x = first; x < end; ++x)
            row[static_cast<std::size_t>(at + x - first)] =
                palette[line[static_cast<std::size_t>(x)]];
        sink.Pixels(static_cast<int>(screenY), window.left, 1, columns, row.data());
    }
    if (rows < order.size()) pixels.SkipRest();
    sink.End();
}

}  // namespace

int ReadGifInto(std::span<const std::uint8_t> bytes, TImageSink& sink, bool allFrames) {
    if (bytes.size() < 6 || (std::memcmp(bytes.data(), "GIF87a", 6) != 0 &&
                             std::memcmp(bytes.data(), "GIF89a", 6) != 0))
        ThrowBadGif(N_("not a GIF file"));
    TGifSource source{bytes};
    TGifFile file;
    int error = 0;
    file.source = &source;
    file.gif = DGifOpen(&source, ReadFromMemory, &error);
    if (!file.gif) ThrowBadGif(ReasonOf(error));
    const int screenWidth = file.gif->SWidth, screenHeight = file.gif->SHeight;
    if (screenWidth <= 0 || screenHeight <= 0) ThrowBadGif(N_("empty logical screen"));
    if (!Fits(static_cast<std::uint64_t>(screenWidth), static_cast<std::uint64_t>(screenHeight),
              bytes.size()))
        ThrowBadGif(N_("image too large"));

    std::optional<TGifCanvas> canvas;
    int images = 0;
    TFrameControl control;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(file.gif, &type) != GIF_OK) file.Fail();
        if (type == TERMINATE_RECORD_TYPE) break;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(file.gif, &code, &block) != GIF_OK) file.Fail();
            if (code == GRAPHICS_EXT_FUNC_CODE && block) control = ControlOf(block);
            while (block) {
                if (DGifGetExtensionNext(file.gif, &block) != GIF_OK) file.Fail();
            }
        } else if (type == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(file.gif) != GIF_OK) file.Fail();
            if (images++ > 0 && !allFrames) {
                SkipRestOfImage(file);
                continue;
            }
            if (images > sink.maxFrames) ThrowTooManyFrames(sink.maxFrames);
            sink.delay = control.delay * 10;
            sink.changesOnly = canvas && canvas->SendsChanges();
            const TImageWindow window = sink.Open(screenWidth, screenHeight);
            if (!allFrames) {
                StreamAlone(file, control, bytes.size(), window, sink);
                control = {};
                continue;
            }
            if (!canvas) canvas.emplace(window, sink.TakesChanges(), true);
            canvas->Dispose();
            canvas->Draw(file, control, bytes.size(), sink.maxPixels);
            control = {};
            canvas->Show(sink);
        }
    }
    if (images == 0) ThrowBadGif(N_("no image"));
    return images;
}

std::vector<TArgbImage> ReadGif(std::span<const std::uint8_t> bytes, bool allFrames) {
    // Each frame as it comes, kept whole.
    class TFrames : public TWholeImageSink {
    public:
        void End() override {
            TWholeImageSink::End();
            frames.push_back(std::move(image));
        }
        std::vector<TArgbImage> frames;
    } sink;
    ReadGifInto(bytes, sink, allFrames);
    return std::move(sink.frames);
}
