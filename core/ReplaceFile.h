#pragma once

#include <string>
#include <string_view>

// Replaces the file at `path` by a complete new one holding `contents`, or leaves it as it was and
// throws, exactly as TCoeWriter::Write does for a COE file (it is the same replacement):
// EFCreateError when the file can't be created, EWriteError when writing, flushing or renaming
// fails.
void ReplaceFile(const std::string& path, std::string_view contents);
