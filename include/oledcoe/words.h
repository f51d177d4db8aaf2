// The words oled2coe's options take, for a front end that offers them as choices.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "oledcoe/oledcoe.h"

OLEDCOE_BEGIN_NAMESPACE

// Each option with a fixed set of values by its long name ("layout", "pixel", "dither", ...), with
// its words in the table's order, the one written back first where several mean the same; last
// "preset" with every preset's name.
OLEDCOE_API std::vector<std::pair<std::string, std::vector<std::string>>> OptionWordLists();

OLEDCOE_END_NAMESPACE
