// The icon reader: the icon directory, then one entry decoded, either a DIB (the bitmap reader's
// path, with the AND mask after the colour image) or a PNG stream (libpng).
//
// Conventions where the format leaves room (checked in tests/graphics/IconReaderTest.cpp):
// - Cursors (type 2) are read like icons; the hot spot is not kept.
// - Every directory entry must lie inside the file, and a DIB image inside its entry; a PNG
//   stream may run on past the size the directory gives, up to the end of the file (real
//   writers understate it, and the stream marks its own end). The entry shown is chosen from the
//   entries' own headers, not the directory's often wrong size and depth fields: the one whose size
//   is closest to 32 x 32, then the one with the most bits per pixel, then the first.
// - A 32-bpp image whose alpha bytes are all zero is taken as having no alpha (older writers
//   leave them zero); then, and for every other depth, the AND mask decides: a set bit is
//   transparent. A 32-bpp image with alpha does not need its AND mask, so a missing or short
//   mask is accepted there; for other depths it makes the icon bad.
// - An image larger than kMaxIconSide on a side is bad, whatever its kind: a 1-bpp DIB costs 64
//   times its bytes once decoded, so its own size would not bound the memory.
// - PNG entries are decoded by the PNG reader of .png files, with its rule: pixels as stored, no
//   gamma, chromaticity or profile applied. One claiming more pixels than its compressed bytes can
//   hold, or with a chunk running past the file, is bad. Text, profile and other ancillary chunks
//   are dropped before libpng sees them.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>
#include <string>

#include "core/Exception.h"
#include "platform/graphics/ByteCursor.h"
#include "platform/graphics/DecodedImage.h"
#include "platform/graphics/DibReader.h"

namespace {

constexpr std::uint16_t kIconType = 1;
constexpr std::uint16_t kCursorType = 2;
constexpr std::size_t kDirectoryEntrySize = 16;
constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint32_t kMaxIconSide = 1024;  // four times the largest size icons come in

void ShortDirectory() { ThrowReadError(N_("the file ends inside the icon directory")); }
void ShortEntryHeader() { ThrowInvalidGraphic(TMessage::BadIcon, N_("entry header cut short")); }

void Check(bool condition, std::string_view reason) {
    if (!condition) ThrowInvalidGraphic(TMessage::BadIcon, reason);
}

bool IsPng(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= kPngSignature.size() &&
           std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin());
}

std::uint32_t BigEndian32(std::span<const std::uint8_t> b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
           (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// What an entry's own header says, enough to choose one.
struct TEntrySummary {
    bool known = false;
    std::int64_t width = 0;
    std::int64_t height = 0;
    int bitsPerPixel = 0;
};

TEntrySummary SummaryOf(std::span<const std::uint8_t> entry) {
    TEntrySummary summary;
    if (IsPng(entry)) {
        // IHDR comes first: length, type, width, height, depth, colour type.
        if (entry.size() < 26) return summary;
        static constexpr int kChannels[] = {1, 0, 3, 1, 2, 0, 4};
        const std::uint8_t colourType = entry[25];
        summary = {true, BigEndian32(entry, 16), BigEndian32(entry, 20),
                   entry[24] * (colourType < 7 ? kChannels[colourType] : 0)};
        return summary;
    }
    if (entry.size() < 16) return summary;
    TByteCursor in(entry, ShortEntryHeader);
    const std::uint32_t headerSize = in.U32();
    if (headerSize == 12) {
        summary.width = in.U16();
        summary.height = in.U16() / 2;
        in.Skip(2);
    } else {
        summary.width = in.I32();
        summary.height = std::abs(std::int64_t{in.I32()}) / 2;
        in.Skip(2);
    }
    summary.bitsPerPixel = in.U16();
    summary.known = true;
    return summary;
}

// Closer to 32 x 32 first, then deeper.
bool ShowsBetter(const TEntrySummary& a, const TEntrySummary& b) {
    const auto distance = [](const TEntrySummary& s) {
        return std::abs(s.width - 32) + std::abs(s.height - 32);
    };
    if (distance(a) != distance(b)) return distance(a) < distance(b);
    return a.bitsPerPixel > b.bitsPerPixel;
}

TArgbImage DecodeDibEntry(std::span<const std::uint8_t> entry) {
    TDibPixels dib;
    try {
        dib = DecodeDib(entry, TDibOptions{true, {}});
    } catch (const Exception& e) {
        ThrowInvalidGraphic(TMessage::BadIcon, e.Reason());
    }
    TArgbImage image = ToArgb(dib);
    const bool hasAlpha =
        std::any_of(dib.alpha.begin(), dib.alpha.end(), [](std::uint8_t a) { return a != 0; });
    if (hasAlpha) return image;  // the mask is not needed, so it may be missing

    const std::uint64_t maskStride = (static_cast<std::uint64_t>(dib.width) + 31) / 32 * 4;
    const std::uint64_t maskSize = maskStride * static_cast<std::uint64_t>(dib.height);
    Check(maskSize <= entry.size() - dib.pixelDataEnd, N_("AND mask cut short"));
    // The mask rows run in the same order as the colour rows; a set bit is transparent.
    const std::uint8_t* mask = entry.data() + dib.pixelDataEnd;
    for (int y = 0; y < dib.height; ++y) {
        const std::uint64_t maskRow =
            static_cast<std::uint64_t>(dib.bottomUp ? dib.height - 1 - y : y);
        for (int x = 0; x < dib.width; ++x) {
            if ((mask[maskRow * maskStride + static_cast<std::uint64_t>(x / 8)] >> (7 - x % 8)) & 1)
                image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(dib.width) +
                             static_cast<std::size_t>(x)] &= 0x00FFFFFF;
        }
    }
    return image;
}

bool KeptAncillaryChunk(std::span<const std::uint8_t> type) {
    static constexpr const char* kKept[] = {"tRNS"};
    return std::any_of(std::begin(kKept), std::end(kKept), [&](const char* name) {
        return std::equal(type.begin(), type.end(), name);
    });
}

// The stream with only the chunks that decide the pixels: the critical ones and transparency.
// libpng allocates what a text, profile or unknown chunk claims before it can check that claim
// against the data, so those never reach it; every chunk must lie inside the entry. The copy ends
// with IEND or where the data does.
std::vector<std::uint8_t> DecodingChunks(std::span<const std::uint8_t> png) {
    std::vector<std::uint8_t> kept(png.begin(), png.begin() + kPngSignature.size());
    std::size_t at = kPngSignature.size();
    while (png.size() - at >= 12) {
        const std::uint64_t length = BigEndian32(png, at);
        Check(length <= png.size() - at - 12, N_("PNG chunk runs past the file"));
        const auto chunk = png.subspan(at, static_cast<std::size_t>(length) + 12);
        const auto type = chunk.subspan(4, 4);
        const bool critical = (type[0] & 0x20) == 0;
        if (critical || KeptAncillaryChunk(type))
            kept.insert(kept.end(), chunk.begin(), chunk.end());
        at += chunk.size();
        if (std::equal(type.begin(), type.end(), "IEND")) break;
    }
    return kept;
}

// The stream goes through the same PNG decoder as a .png file, so an icon's PNG entry shows
// exactly as the same bytes would as a picture of their own.
TArgbImage DecodePngEntry(std::span<const std::uint8_t> entry) {
    const std::vector<std::uint8_t> stream = DecodingChunks(entry);
    return ReadPng(stream, TMessage::BadIcon);
}

TArgbImage DecodeIcon(std::span<const std::uint8_t> bytes) {
    TByteCursor in(bytes, ShortDirectory);
    const std::uint16_t reserved = in.U16();
    const std::uint16_t type = in.U16();
    const std::uint16_t count = in.U16();
    Check(reserved == 0 && (type == kIconType || type == kCursorType), N_("not an icon directory"));
    Check(count > 0, N_("no images"));
    if (!in.CanRead(std::uint64_t{count} * kDirectoryEntrySize)) ShortDirectory();

    std::span<const std::uint8_t> chosen;
    TEntrySummary chosenSummary;
    for (std::uint16_t i = 0; i < count; ++i) {
        in.Skip(8);  // size, colour count, reserved, planes or hot spot, depth: often wrong
        const std::uint64_t size = in.U32();
        const std::uint64_t offset = in.U32();
        Check(size > 0 && offset + size <= bytes.size(), N_("entry outside the file"));
        auto entry =
            bytes.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(size));
        // A PNG stream marks its own end, and writers do understate its size now and then; the
        // rest of the file bounds it. A DIB has no end of its own, so the size given bounds it.
        if (IsPng(entry)) entry = bytes.subspan(static_cast<std::size_t>(offset));
        const TEntrySummary summary = SummaryOf(entry);
        if (summary.known && (!chosenSummary.known || ShowsBetter(summary, chosenSummary))) {
            chosen = entry;
            chosenSummary = summary;
        }
    }
    Check(chosenSummary.known, N_("no entry with a readable header"));
    Check(chosenSummary.width <= kMaxIconSide && chosenSummary.height <= kMaxIconSide,
          N_("image larger than the icon cap"));
    return IsPng(chosen) ? DecodePngEntry(chosen) : DecodeDibEntry(chosen);
}

}  // namespace

void TIcon::LoadFromBytes(std::span<const std::uint8_t> bytes, const TLoadOptions&) {
    image_ = DecodeIcon(bytes);
    Changed();
}
