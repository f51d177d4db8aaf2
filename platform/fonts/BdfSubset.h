#pragma once

#include <optional>
#include <string>
#include <string_view>

// FreeType reads a BDF font whole, every glyph's bitmap parsed before the first is drawn: a
// font of thousands of glyphs costs a glyph memory of a hundred many times its own work. The
// subset is the same text with only the glyphs of the wanted codes (and the font's default
// glyph), and CHARS saying how many are left. None when the text is not one BDF font as this
// reading understands it; FreeType then reads the file itself.
std::optional<std::string> BdfSubset(std::string_view text, std::u32string_view codes);
