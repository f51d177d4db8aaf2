#include "platform/graphics/MetafileRaster.h"

#include "core/Exception.h"

// Placeholder until the drawing without a display is built.
TArgbImage RasteriseMetafile(std::span<const std::uint8_t>) {
    ThrowInvalidGraphic(kBadMetafileMessage, "metafile drawing not built");
}
