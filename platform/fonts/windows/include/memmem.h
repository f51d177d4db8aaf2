#pragma once

#include <cstddef>

// The C library's memmem, which Windows' has not; included before every source of the room.
extern "C" void* memmem(const void* haystack, std::size_t size, const void* needle,
                        std::size_t needleSize);
