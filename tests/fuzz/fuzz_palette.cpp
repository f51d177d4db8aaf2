// The --palette reader on arbitrary bytes: a text list, a GIF's or a PNG's table. What it accepts
// holds between one colour and the most asked for, each a 24-bit colour; only its own refusals may
// leave. Anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/Exception.h"
#include "core/memory/PaletteFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (const std::size_t most : {std::size_t{2}, std::size_t{16}, std::size_t{256}}) {
        try {
            const auto colours = PaletteOfFile(std::span(data, size), most);
            if (colours.empty() || colours.size() > most) std::abort();
            for (const std::uint32_t colour : colours)
                if (colour > 0xFFFFFF) std::abort();
        } catch (const ECoeFormatError& fault) {
            if (fault.Line() < 1) std::abort();
        } catch (const EInvalidGraphic&) {
        }
    }
    return 0;
}
