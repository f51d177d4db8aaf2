#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// The largest memory file read back: a memory written as text with comments stays well below it,
// and a wrong argument can't make us read gigabytes.
inline constexpr std::uint64_t kLargestMemoryFile = std::uint64_t{512} << 20;

// The whole text of a memory file, or of a stream already open (standard input). Refuses a
// folder, and more than kLargestMemoryFile bytes. Failures are exceptions of the family.
std::string ReadMemoryFileText(const std::string& path);
std::string ReadMemoryFileText(std::FILE* stream);
