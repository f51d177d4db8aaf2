#pragma once

#include <cstdint>
#include <span>

#include "platform/graphics/MetaDisplayList.h"

namespace metafile {

// Each reads a whole file of its form, or throws EReadError (header cut short) or
// EInvalidGraphic with the metafile message.
TMetaDisplayList ReadPlaceableWmf(std::span<const std::uint8_t> bytes);
TMetaDisplayList ReadEmf(std::span<const std::uint8_t> bytes);

inline constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
inline constexpr std::uint32_t kEmrHeader = 1;

}  // namespace metafile
