// The GIF reader (on giflib) on arbitrary bytes, every frame. Only the reader's own exceptions may
// leave it; anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/Exception.h"
#include "platform/graphics/readers/Readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        for (const TArgbImage& frame : ReadGif(std::span<const std::uint8_t>(data, size), true)) {
            if (frame.pixels.size() != static_cast<std::size_t>(frame.width) * frame.height)
                std::abort();
        }
    } catch (const Exception&) {
    }
    return 0;
}
