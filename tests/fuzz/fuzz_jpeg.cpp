// The JPEG reader (on libjpeg-turbo) on arbitrary bytes, whole and the panel's corner alone. Only
// the reader's own exceptions may leave it; anything else is a finding.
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
    std::optional<TArgbImage> whole;
    try {
        whole = ReadJpeg(bytes);
        if (whole->pixels.size() != static_cast<std::size_t>(whole->width) * whole->height)
            std::abort();
    } catch (const Exception&) {
    }
    fuzzing::CheckCorner([&](TImageSink& sink) { ReadJpegInto(bytes, sink); }, whole);
    return 0;
}
