#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/memory/MemoryFormat.h"

// LVGL's word for a colour format ("I1", "RGB565A8", ...), any case, and back.
std::optional<TLvglFormat> LvglFormatNamed(std::string_view name);
std::string_view LvglFormatName(TLvglFormat format);

// The pixel format whose bytes a colour format is made from (a mono frame for I1 and A1, rgb565
// for RGB565 and RGB565A8, ...): --lvgl-cf chooses it when no --pixel does. I8 is made from grey8
// (a grey palette) or rgb332 (its colours), so its own is grey8.
TPixelFormat PixelOfLvglFormat(TLvglFormat format);
// Whether a colour format can be made from the pixel format, for the major version.
bool LvglFormatFits(TLvglFormat format, TPixelFormat pixel, int version);
// The colour format a pixel format is written in when none is chosen: I1 for mono, I2 and I4 for
// grey2 and grey4, L8 for grey8 (version 8 has none: I8), I8 for rgb332, RGB565 and RGB888, and
// I1 to I8 for index1 to index8 with the shape's palette.
std::optional<TLvglFormat> DefaultLvglFormat(TPixelFormat pixel, int version);

// The lvgl C header: the bytes (frames one above the other, in rows from a byte's start, narrow
// pixels from a byte's high bits) in the shape's colour format, with a palette before them where
// the format has one, under an lv_image_dsc_t (version 9) or lv_img_dsc_t (version 8) named as
// the shape is. A 16-bit pixel's bytes stay in their order (high byte first is LVGL 9's
// RGB565_SWAPPED and LVGL 8's LV_COLOR_16_SWAP); 24-bit ones are LVGL's blue, green, red, taken
// from the pixel's low byte first.
std::string LvglImageText(std::span<const std::uint8_t> bytes, const TMemoryShape& shape);
