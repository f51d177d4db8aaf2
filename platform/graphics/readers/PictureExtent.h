#pragma once

#include <cstdint>
#include <optional>

#include "platform/graphics/readers/PictureKinds.h"

class TByteSource;

// How many of a file's first bytes the picture in it takes, found by walking its structure with
// a window of the file at a time (never the whole of it): a PNG's chunks up to the end of IEND, a
// GIF's blocks up to its trailer, a JPEG's segments and entropy-coded data up to its end marker.
// What follows is never read, so a small picture with a long tail costs the picture. A file whose
// structure runs past its end, or leaves it, takes all of it (its decoder refuses it as before).
std::uint64_t PngExtent(TByteSource& source);
std::uint64_t GifExtent(TByteSource& source);
std::uint64_t JpegExtent(TByteSource& source);
// The same by the kind: nothing for the kinds that have no such walk (they are read whole).
std::optional<std::uint64_t> PictureExtent(TPictureKind kind, TByteSource& source);
