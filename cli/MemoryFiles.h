#pragma once

#include <optional>
#include <string>

#include "core/memory/MemoryFormat.h"

// The file side of a conversion and of reading a memory back. Failures are exceptions of the
// Exception family with the text the user is owed.

// Where the memory of a picture goes: the given output, or beside the picture under its name with
// the format's extension. Refuses an output that is the picture file itself.
std::string OutputPathOf(const std::string& picturePath, const std::optional<std::string>& output,
                         TFormat format = TFormat::Coe);

// The bytes of a memory file, or of standard input for "-". Refuses files larger than any memory
// the readers take, so a wrong argument can't make us read gigabytes.
std::string ReadMemoryFile(const std::string& path);
