// Animated PNG: libpng reads only the default image, so each frame's chunks are put together into
// a PNG of their own (the file's header at the frame's size, its palette and other chunks before
// the image data, the frame's data as IDAT) for the one PNG decoder, and the frames are laid one
// over the other on a canvas that holds only the part of the picture the sink reads.
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "core/Exception.h"
#include "platform/graphics/DecodedImage.h"
#include "platform/graphics/PictureLimits.h"
#include "platform/graphics/readers/AnimationScreen.h"
#include "platform/graphics/readers/Readers.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

[[noreturn]] void ThrowBadPng(std::string_view reason) {
    ThrowInvalidGraphic(TMessage::BadPng, reason);
}

std::uint32_t BigEndian32(const std::uint8_t* at) {
    return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 |
           at[3];
}

void AppendBigEndian32(TBytes& bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

struct TChunk {
    std::uint32_t length;
    const std::uint8_t* type;  // then the data, then the CRC
    bool Is(const char* name) const { return std::memcmp(type, name, 4) == 0; }
    const std::uint8_t* Data() const { return type + 4; }
    // The whole chunk as stored: length, type, data and CRC.
    std::span<const std::uint8_t> Stored() const { return {type - 4, std::size_t{length} + 12}; }
    bool CrcHolds() const {
        const auto crc = crc32(0, type, static_cast<uInt>(length + 4));
        return static_cast<std::uint32_t>(crc) == BigEndian32(type + 4 + length);
    }
};

// A frame's control chunk: its rectangle, how it is undone and how it is laid on.
struct TFrame {
    std::uint32_t width = 0, height = 0, left = 0, top = 0;
    int dispose = 0, blend = 0;
    int delay = 0;  // milliseconds: the control's fraction of a second, a denominator 0 being 100
    std::vector<std::span<const std::uint8_t>> data;  // its compressed image data, in order
};

// The chunks an animation is made of; none when the file is no animation (no acTL before the
// image data). Chunks that run past the file end the walk (the decoder tells that file as bad).
struct TAnimation {
    std::span<const std::uint8_t> header;               // IHDR's data
    std::vector<std::span<const std::uint8_t>> shared;  // stored chunks before the image data
    std::vector<TFrame> frames;
};

std::optional<TAnimation> AnimationOf(std::span<const std::uint8_t> bytes, bool withData) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) return std::nullopt;
    TAnimation animation;
    bool animated = false, seenData = false;
    // fcTL and fdAT are numbered 0, 1, 2, ... in the file's order: chunks out of that order were
    // moved or lost, and which frame holds which data can't be told.
    std::uint32_t sequence = 0;
    const auto inSequence = [&sequence](const std::uint8_t* number) {
        if (BigEndian32(number) != sequence) ThrowBadPng(N_("frame chunks out of sequence"));
        ++sequence;
    };
    std::size_t at = 8;
    while (bytes.size() - at >= 12) {
        const TChunk chunk{BigEndian32(&bytes[at]), &bytes[at + 4]};
        if (std::uint64_t{chunk.length} + 12 > bytes.size() - at) break;
        at += std::size_t{chunk.length} + 12;
        if (chunk.Is("IEND")) break;
        if (chunk.Is("IHDR")) {
            if (chunk.length != 13) return std::nullopt;
            animation.header = {chunk.Data(), 13};
        } else if (chunk.Is("acTL")) {
            animated = animated || !seenData;
        } else if (chunk.Is("fcTL")) {
            if (chunk.length != 26) ThrowBadPng(N_("bad frame control"));
            const std::uint8_t* d = chunk.Data();
            inSequence(d);
            const std::uint32_t numerator = std::uint32_t{d[20]} << 8 | d[21];
            const std::uint32_t given = std::uint32_t{d[22]} << 8 | d[23];
            const std::uint32_t denominator = given == 0 ? 100 : given;
            animation.frames.push_back(
                {BigEndian32(d + 4),
                 BigEndian32(d + 8),
                 BigEndian32(d + 12),
                 BigEndian32(d + 16),
                 d[24],
                 d[25],
                 static_cast<int>((numerator * 1000 + denominator / 2) / denominator),
                 {}});
        } else if (chunk.Is("IDAT")) {
            seenData = true;
            // The default image is the first frame only when a frame's control comes before it.
            if (withData && !animation.frames.empty())
                animation.frames.back().data.push_back({chunk.Data(), chunk.length});
        } else if (chunk.Is("fdAT")) {
            if (chunk.length < 4) ThrowBadPng(N_("bad frame data"));
            if (!chunk.CrcHolds()) ThrowBadPng(N_("bad frame data checksum"));
            inSequence(chunk.Data());
            if (withData && !animation.frames.empty())
                animation.frames.back().data.push_back({chunk.Data() + 4, chunk.length - 4});
        } else if (!seenData) {
            animation.shared.push_back(chunk.Stored());
        }
    }
    if (!animated || animation.header.empty()) return std::nullopt;
    return animation;
}

void AppendChunk(TBytes& png, const char* type, std::span<const std::uint8_t> data) {
    AppendBigEndian32(png, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    const auto crc = crc32(0, png.data() + typeAt, static_cast<uInt>(png.size() - typeAt));
    AppendBigEndian32(png, static_cast<std::uint32_t>(crc));
}

// The frame as a PNG of its own.
TBytes FramePng(const TAnimation& animation, const TFrame& frame) {
    TBytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::uint8_t header[13];
    std::memcpy(header, animation.header.data(), 13);
    for (int i = 0; i < 4; ++i) {
        header[i] = static_cast<std::uint8_t>(frame.width >> (24 - 8 * i));
        header[4 + i] = static_cast<std::uint8_t>(frame.height >> (24 - 8 * i));
    }
    AppendChunk(png, "IHDR", header);
    for (const auto stored : animation.shared) png.insert(png.end(), stored.begin(), stored.end());
    for (const auto data : frame.data) AppendChunk(png, "IDAT", data);
    AppendChunk(png, "IEND", {});
    return png;
}

// Straight-alpha source over destination.
std::uint32_t Over(std::uint32_t source, std::uint32_t destination) {
    const std::uint32_t sa = source >> 24, da = destination >> 24;
    if (sa == 255 || da == 0) return source;
    if (sa == 0) return destination;
    const std::uint32_t weight = da * (255 - sa);  // of the destination, over 255 * 255
    const std::uint32_t total = sa * 255 + weight;
    std::uint32_t result = (total + 127) / 255 << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t s = source >> shift & 0xFF, d = destination >> shift & 0xFF;
        result |= (s * sa * 255 + d * weight + total / 2) / total << shift;
    }
    return result;
}

// The part of the picture the sink reads, with the frames laid on it.
class TApngCanvas : public TAnimationScreen {
public:
    using TAnimationScreen::TAnimationScreen;

    void Draw(const TAnimation& animation, const TFrame& frame, std::uint64_t maxPixels) {
        // The first frame has nothing before it but the transparent ground.
        dispose_ = frame.dispose == 2 && !last_ ? 1 : frame.dispose;
        if (dispose_ == 2) Remember(frame.left, frame.top, frame.width, frame.height);
        Touch(frame.left, frame.top, frame.width, frame.height);
        class TFrameSink : public TImageSink {
        public:
            TFrameSink(TApngCanvas& canvas, const TFrame& frame) : canvas_(canvas), frame_(frame) {}
            void Pixels(int y, int firstX, int stepX, int count,
                        const std::uint32_t* argb) override {
                const std::int64_t top = std::int64_t{frame_.top} + y;
                if (top < canvas_.window_.top || top >= canvas_.window_.bottom) return;
                for (int i = 0; i < count; ++i) {
                    const std::int64_t x =
                        std::int64_t{frame_.left} + firstX + std::int64_t{i} * stepX;
                    if (x < canvas_.window_.left || x >= canvas_.window_.right) continue;
                    std::uint32_t& cell =
                        canvas_.Row(static_cast<int>(top))[x - canvas_.window_.left];
                    cell = frame_.blend == 1 ? Over(argb[i], cell) : argb[i];
                }
            }

        protected:
            TImageWindow Begin(int width, int height) override {
                const auto clamp = [](std::int64_t value, int high) {
                    return static_cast<int>(std::clamp<std::int64_t>(value, 0, high));
                };
                const TImageWindow window{
                    clamp(std::int64_t{canvas_.window_.left} - frame_.left, width),
                    clamp(std::int64_t{canvas_.window_.top} - frame_.top, height),
                    clamp(std::int64_t{canvas_.window_.right} - frame_.left, width),
                    clamp(std::int64_t{canvas_.window_.bottom} - frame_.top, height)};
                return window.Empty() ? TImageWindow{} : window;
            }

        private:
            TApngCanvas& canvas_;
            const TFrame& frame_;
        } sink(*this, frame);
        sink.maxPixels = maxPixels;
        DecodeInto(FramePng(animation, frame), DecodePng, sink, TMessage::BadPng);
        last_ = &frame;
    }

    // Undoes the last frame as it asks, before the next is laid on.
    void Dispose() {
        if (!last_) return;
        if (dispose_ == 2) {
            Restore();
        } else if (dispose_ == 1) {
            Clear(last_->left, last_->top, last_->width, last_->height);
        }
        dispose_ = 0;
    }

private:
    const TFrame* last_ = nullptr;  // the frame laid on last
    int dispose_ = 0;               // how it is undone
};

}  // namespace

int ApngFrameCount(std::span<const std::uint8_t> bytes) {
    const std::optional<TAnimation> animation = AnimationOf(bytes, false);
    return animation ? static_cast<int>(animation->frames.size()) : 0;
}

int ReadApngInto(std::span<const std::uint8_t> bytes, TImageSink& sink) {
    const std::optional<TAnimation> animation = AnimationOf(bytes, true);
    if (!animation || animation->frames.empty()) return 0;
    const std::uint32_t width = BigEndian32(animation->header.data()),
                        height = BigEndian32(animation->header.data() + 4);
    if (width == 0 || height == 0 || width > OLED_MAX_SIDE || height > OLED_MAX_SIDE)
        ThrowBadPng(N_("image too large"));
    for (const TFrame& frame : animation->frames) {
        if (frame.width == 0 || frame.height == 0) ThrowBadPng(N_("empty frame"));
        if (std::uint64_t{frame.left} + frame.width > width ||
            std::uint64_t{frame.top} + frame.height > height)
            ThrowBadPng(N_("frame outside the image"));
        if (frame.data.empty()) ThrowBadPng(N_("frame without image data"));
    }
    if (animation->frames.size() > static_cast<std::size_t>(std::max(sink.maxFrames, 0)))
        ThrowTooManyFrames(sink.maxFrames);
    std::optional<TApngCanvas> canvas;
    for (const TFrame& frame : animation->frames) {
        sink.delay = frame.delay;
        sink.changesOnly = canvas && canvas->SendsChanges();
        const TImageWindow window = sink.Open(static_cast<int>(width), static_cast<int>(height));
        if (!canvas) canvas.emplace(window, sink.TakesChanges());
        canvas->Dispose();
        canvas->Draw(*animation, frame, sink.maxPixels);
        canvas->Show(sink);
    }
    return static_cast<int>(animation->frames.size());
}
