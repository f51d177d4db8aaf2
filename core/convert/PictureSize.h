#pragma once

#include <string>

#include "core/convert/Arguments.h"

// The arguments for a picture: under a drawing library's preset without --size, the panel of the
// picture's own size (turned with it, at most 1024 a side; pages rounded up to whole bands). The
// picture's header is read for it; a picture of no size keeps the arguments as they are.
TArguments SizedFor(const std::string& picture, const TArguments& arguments);
