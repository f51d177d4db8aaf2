#pragma once

// What the API's files share: the rooms' failures as the API's codes, their grids as its values.
#include <string>

#include "core/Exception.h"
#include "core/InkGrid.h"
#include "oledcoe/oledcoe.h"

oledcoe::ErrorCode ApiCodeOf(const Exception& failure);
oledcoe::InkGrid ApiGridOf(const TInkGrid& grid);
// The library's refusal of a value outside its range: "WHAT is none of its values".
oledcoe::Error ApiBadValue(const std::string& what);
