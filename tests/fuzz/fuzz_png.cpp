// The PNG reader (on libpng) on arbitrary bytes. Only the reader's own exceptions may leave it;
// anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/Exception.h"
#include "platform/graphics/readers/Readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const TArgbImage image = ReadPng(std::span<const std::uint8_t>(data, size));
        if (image.pixels.size() != static_cast<std::size_t>(image.width) * image.height)
            std::abort();
    } catch (const Exception&) {
    }
    return 0;
}
