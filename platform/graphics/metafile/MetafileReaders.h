#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/graphics/MetaDisplayList.h"

namespace metafile {

// Each reads a whole file of its form, or throws EReadError (header cut short) or
// EInvalidGraphic with the metafile message. A list whose items and points would take more than
// `listBytes` is refused as well.
TMetaDisplayList ReadPlaceableWmf(std::span<const std::uint8_t> bytes, std::size_t listBytes);
TMetaDisplayList ReadEmf(std::span<const std::uint8_t> bytes, std::size_t listBytes);

// Either form, told by the first four bytes, as TMetafile reads it; `enhanced` says which.
TMetaDisplayList ReadMetafile(std::span<const std::uint8_t> bytes, std::size_t listBytes,
                              bool* enhanced = nullptr);

// What a conversion lets one picture's display list take: with the drawing's own image and Qt,
// a conversion stays within 64 MB beyond the file's bytes.
inline constexpr std::size_t kConversionListBytes = std::size_t{32} << 20;

inline constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
inline constexpr std::uint32_t kEmrHeader = 1;

}  // namespace metafile
