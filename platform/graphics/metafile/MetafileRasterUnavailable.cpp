// Where the metafile's drawing helper can't be started, a metafile is refused with the metafile
// message, and the rest of the program works.
#include "core/Exception.h"
#include "platform/graphics/MetafileRaster.h"

namespace {

[[noreturn]] void Unavailable() {
    ThrowInvalidGraphic(TMessage::BadMetafile, N_("metafiles can't be drawn on this system"));
}

}  // namespace

TMetafileRaster RasteriseMetafile(std::span<const std::uint8_t>, const TMetafileTarget&) {
    Unavailable();
}

TArgbImage RasteriseMetafile(std::span<const std::uint8_t>) { Unavailable(); }

void StreamMetafile(std::span<const std::uint8_t>, TImageSink&, int, int) { Unavailable(); }

void StreamMetafile(TByteSource&, TImageSink&, int, int) { Unavailable(); }
