#pragma once

#include <string>

#include "core/Packing.h"

// One line in words of how a frame's pixels lie in its bytes, for the formats that say so in a
// comment (MIF, mem, C).
std::string LayoutInWords(const TPacking& packing);
