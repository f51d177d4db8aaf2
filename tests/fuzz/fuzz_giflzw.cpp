// giflib's own decoding of each image (DGifGetLine) against the reader's (TGifLzw) on arbitrary
// bytes, in lockstep: the same pixels, a refusal at the same call for the same reason, and the
// image's data ending at the same byte. Any difference is a finding.
#include <gif_lib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "platform/graphics/readers/GifLzw.h"

namespace {

struct TSource {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

int Read(GifFileType* gif, GifByteType* into, int count) {
    auto* source = static_cast<TSource*>(gif->UserData);
    const std::size_t given =
        std::min(static_cast<std::size_t>(std::max(count, 0)), source->bytes.size() - source->at);
    std::memcpy(into, source->bytes.data() + source->at, given);
    source->at += given;
    return static_cast<int>(given);
}

TGifLzw::TFault FaultOf(int error) {
    switch (error) {
        case D_GIF_ERR_IMAGE_DEFECT:
            return TGifLzw::TFault::Defect;
        case D_GIF_ERR_EOF_TOO_SOON:
            return TGifLzw::TFault::EndTooSoon;
        case D_GIF_ERR_DATA_TOO_BIG:
            return TGifLzw::TFault::TooMany;
        default:
            return TGifLzw::TFault::CutShort;
    }
}

// One image in pieces of `piece` pixels (whole rows when 0); false once either side refuses.
bool SameImage(GifFileType* gif, TSource& source, int piece) {
    const std::uint64_t width = static_cast<std::uint64_t>(std::max(gif->Image.Width, 0)),
                        height = static_cast<std::uint64_t>(std::max(gif->Image.Height, 0));
    if (width == 0 || height == 0 || width * height > (1u << 22)) return false;
    TGifLzw lzw(source.bytes, source.at, source.bytes[source.at - 1], width * height);
    const int step =
        piece > 0 ? std::min<int>(piece, static_cast<int>(width)) : static_cast<int>(width);
    std::vector<GifPixelType> theirs(static_cast<std::size_t>(step)), ours(theirs.size());
    for (std::uint64_t left = width * height; left > 0;) {
        const int count = static_cast<int>(std::min<std::uint64_t>(left, std::uint64_t(step)));
        left -= static_cast<std::uint64_t>(count);
        const bool theyRead = DGifGetLine(gif, theirs.data(), count) == GIF_OK;
        const bool weRead = lzw.Line(ours.data(), count);
        if (theyRead != weRead) std::abort();
        if (!theyRead) {
            if (FaultOf(gif->Error) != lzw.fault) std::abort();
            return false;
        }
        if (!std::equal(theirs.begin(), theirs.begin() + count, ours.begin())) std::abort();
    }
    if (lzw.Position() != source.at) std::abort();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 7) return 0;
    TSource source{{data, size}};
    int error = 0;
    GifFileType* gif = DGifOpen(&source, Read, &error);
    if (!gif) return 0;
    // Pieces shorter than a row leave strings half written between calls.
    const int piece = data[size - 1] & 1 ? 0 : 1 + data[size - 1] / 2;
    for (int images = 0; images < 16;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) != GIF_OK || type == TERMINATE_RECORD_TYPE) break;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) != GIF_OK) break;
            while (block && DGifGetExtensionNext(gif, &block) == GIF_OK) {
            }
            if (block) break;
        } else if (type == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif) != GIF_OK || !SameImage(gif, source, piece)) break;
            ++images;
        } else {
            break;
        }
    }
    DGifCloseFile(gif, &error);
    return 0;
}
