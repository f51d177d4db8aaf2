#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The colours of a --palette file, 0x00RRGGBB in index order, at most `most` of them (2^bits of
// the indexed pixel). A GIF's own palette (its global colour table, else its first image's) or a
// PNG's (its PLTE chunk), told by the file's first bytes; else a text of one colour a line:
//   #rrggbb, 0xrrggbb or rrggbb in hex, or R,G,B (or R G B) in decimal from 0 to 255, a name
//   after it allowed (so a GIMP palette and a $readmemh palette memory read as they are, a GIMP
//   palette's header lines skipped);
//   blank lines, and comments from ';' or '//' to the line's end, or a line starting with '#'
//   that is no #rrggbb colour.
// A COE or MIF file (by its keywords) is read as a palette memory of 24-bit words, as oled2coe
// writes one beside an indexed memory.
// Throws ECoeFormatError with the line for a text that is no such list (or holds more colours
// than `most`), EInvalidGraphic for a picture without a palette and for any other file that is no
// text.
std::vector<std::uint32_t> PaletteOfFile(std::span<const std::uint8_t> bytes, std::size_t most);
