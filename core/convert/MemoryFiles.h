#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/memory/MemoryFormat.h"

struct TArguments;

// The file side of a conversion and of reading a memory back. Failures are exceptions of the
// Exception family with the text the user is owed.

// Where the memory of a picture goes: the given output, or beside the picture under its name with
// the format's extension. Refuses an output that is the picture file itself.
std::string OutputPathOf(const std::string& picturePath, const std::optional<std::string>& output,
                         TFormat format = TFormat::Coe);

// The bytes of a memory file, or of standard input for "-". Refuses files larger than any memory
// the readers take, so a wrong argument can't make us read gigabytes.
std::string ReadMemoryFile(const std::string& path);

// The values a memory file (or standard input for "-") holds for --show: in the format the
// arguments name or its extension gives, as whole frames of their panel. Refuses a file that is
// not text (but for raw bytes) and one that holds no whole number of frames.
std::vector<std::uint8_t> MemoryFileBytes(const std::string& path, const TArguments& arguments);
