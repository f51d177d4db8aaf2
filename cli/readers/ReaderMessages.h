#pragma once

#include <string_view>

// The bad-file texts of the command line's own readers, in the style of the window's.
inline constexpr std::string_view kBadPngMessage = "PNGイメージが不正です";
inline constexpr std::string_view kBadJpegMessage = "JPEGイメージが不正です";
inline constexpr std::string_view kBadGifMessage = "GIFイメージが不正です";
