/*
 * Hands JPEG bytes to the decoder, for a whole image or streamed into a sink, both with the same
 * message for a bad file, and finds the EXIF orientation by walking the marker segments without
 * decoding. The walk reads only within the bytes given, and whatever it cannot follow counts as
 * orientation 1.
 */
#include "platform/graphics/readers/Readers.h"

#include <cstring>

#include "platform/graphics/DecodedImage.h"

TArgbImage ReadJpeg(std::span<const std::uint8_t> bytes) {
    return DecodedImage(bytes, DecodeJpeg, TMessage::BadJpeg);
}

void ReadJpegInto(std::span<const std::uint8_t> bytes, TImageSink& sink) {
    DecodeInto(bytes, DecodeJpeg, sink, TMessage::BadJpeg);
}

int JpegOrientation(std::span<const std::uint8_t> head) {
    const auto u16 = [](const std::uint8_t* at, bool big) {
        return big ? std::uint32_t{at[0]} << 8 | at[1] : std::uint32_t{at[1]} << 8 | at[0];
    };
    const auto u32 = [&](const std::uint8_t* at, bool big) {
        return big ? u16(at, true) << 16 | u16(at + 2, true)
                   : u16(at + 2, false) << 16 | u16(at, false);
    };
    if (head.size() < 4 || head[0] != 0xFF || head[1] != 0xD8) return 1;
    std::size_t at = 2;
    // The markers before the image data; the orientation is in an APP1 segment among them.
    while (head.size() - at >= 4 && head[at] == 0xFF) {
        const std::uint8_t marker = head[at + 1];
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        // The image data (DA) or the image's end (D9) closes the stretch searched.
        if (marker == 0xDA || marker == 0xD9) break;
        const std::size_t length = u16(&head[at + 2], true);
        // The length counts its own two bytes, so 2 means an empty segment.
        if (length < 2 || length > head.size() - at - 2) break;
        const std::uint8_t* segment = &head[at + 4];
        const std::size_t size = length - 2;
        at += 2 + length;
        // 14 is the six-byte identifier and the eight-byte TIFF header; at has already moved on,
        // so continue tries the next segment.
        if (marker != 0xE1 || size < 14 || std::memcmp(segment, "Exif\0\0", 6) != 0) continue;
        const std::uint8_t* tiff = segment + 6;
        const std::size_t tiffSize = size - 6;
        bool big = false;
        if (std::memcmp(tiff, "MM\0*", 4) == 0)
            big = true;
        else if (std::memcmp(tiff, "II*\0", 4) != 0)
            continue;
        // Counted from the TIFF header, and held in 64 bits so that a huge offset cannot wrap past
        // the bounds checks.
        const std::uint64_t directory = u32(tiff + 4, big);
        if (directory + 2 > tiffSize) continue;
        const std::uint32_t entries = u16(tiff + directory, big);
        for (std::uint32_t i = 0; i < entries; ++i) {
            // With the directory at 8, entries start at 10, 22, 34.
            const std::uint64_t entry = directory + 2 + std::uint64_t{i} * 12;
            if (entry + 12 > tiffSize) break;
            if (u16(tiff + entry, big) != 0x0112 || u16(tiff + entry + 2, big) != 3) continue;
            // A SHORT fills the first two value bytes in either byte order.
            const std::uint32_t value = u16(tiff + entry + 8, big);
            return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
        }
        return 1;
    }
    return 1;
}
