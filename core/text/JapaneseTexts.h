#pragma once

#include <string>

#include "core/Exception.h"

// The text the window shows for a failure: its own Japanese texts for the failures it can meet,
// with their arguments filled in; any other failure in English.
std::string WindowText(const Exception& failure);

// The same in Japanese for the failures the studio meets beyond the window's own too (other
// picture kinds, memory files, memory running out).
std::string JapaneseText(const Exception& failure);
