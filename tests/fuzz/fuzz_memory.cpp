// The memory-file readers on arbitrary text: COE (both the display's 512 values and a memory of
// any depth), MIF, $readmemh, Intel HEX and the C header, each on the same bytes. What a reader
// accepts must survive its own writer unchanged, and its values must read back as whole frames
// of every panel they fit. Only the readers' own exceptions may leave; anything else is a finding.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Exception.h"
#include "core/Packing.h"
#include "core/memory/CoeReader.h"
#include "core/memory/MemoryFormat.h"

namespace {

constexpr TFormat kTextFormats[] = {TFormat::Coe, TFormat::Mif, TFormat::Mem, TFormat::Hex,
                                    TFormat::C};

// Panels of every layout and bit order, turned and mirrored, and sizes that leave a short last
// byte in a row.
const TPacking kPackings[] = {
    {},
    {128, 32, 0, true, TLayout::Rows, TBitOrder::Msb},
    {64, 48, 180, true, TLayout::Pages, TBitOrder::Msb},
    {13, 8, 0, false, TLayout::Rows, TBitOrder::Lsb},
    {8, 8, 180, false, TLayout::Rows, TBitOrder::Msb},
};

// A few header words can promise a memory far larger than their text (a MIF's DEPTH, a HEX
// address record): the reader keeps that, and the round trip is left to memories of a size a
// fuzzer's text can fill.
constexpr std::size_t kLargestChecked = std::size_t{64} << 10;

void Check(bool held) {
    if (!held) std::abort();
}

// Bytes a row or band holds beyond the panel's points are padding: the round trip clears them.
bool HasPadding(const TPacking& packing) {
    return packing.layout == TLayout::Rows ? packing.width % 8 != 0 : packing.height % 8 != 0;
}

void ReadBackFrames(const std::vector<std::uint8_t>& bytes) {
    for (const TPacking& packing : kPackings) {
        const std::size_t size = packing.FrameBytes();
        if (bytes.size() % size != 0) continue;
        for (std::size_t at = 0; at < bytes.size(); at += size) {
            const std::span<const std::uint8_t> frame = std::span(bytes).subspan(at, size);
            const TInkGrid panel = UnpackedPanel(frame, packing);
            Check(panel.Width() == packing.width && panel.Height() == packing.height);
            const std::vector<std::uint8_t> again = PackedPanel(panel, packing);
            Check(again.size() == size);
            if (!HasPadding(packing)) Check(std::equal(again.begin(), again.end(), frame.begin()));
        }
    }
}

void ReadAs(TFormat format, std::string_view text) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = MemoryBytes(format, text);
    } catch (const Exception&) {
        return;
    }
    Check(bytes.size() <= kLargestMemory);
    if (bytes.empty() || bytes.size() > kLargestChecked) return;
    const TMemoryShape shape;
    Check(MemoryBytes(format, MemoryText(format, bytes, shape)) == bytes);
    ReadBackFrames(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const TFormat format : kTextFormats) ReadAs(format, text);
    try {
        const TBandBytes band = ReadCoeText(text);
        Check(ReadCoeValues(text) == std::vector<std::uint8_t>(band.begin(), band.end()));
    } catch (const Exception&) {
    }
    return 0;
}
