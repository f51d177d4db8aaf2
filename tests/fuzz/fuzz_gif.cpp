// The GIF reader (on giflib) on arbitrary bytes, every frame, and the panel's corner of the first
// alone. Only the reader's own exceptions may leave it; anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>

#include "core/Exception.h"
#include "platform/graphics/readers/Readers.h"
#include "tests/fuzz/CornerRead.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    std::optional<TArgbImage> first;
    try {
        for (const TArgbImage& frame : ReadGif(bytes, true)) {
            if (frame.pixels.size() != static_cast<std::size_t>(frame.width) * frame.height)
                std::abort();
        }
        first = ReadGif(bytes, false).front();
    } catch (const Exception&) {
    }
    fuzzing::CheckCorner([&](TImageSink& sink) { ReadGifInto(bytes, sink, false); }, first);
    return 0;
}
