/*
 * Finds the first occurrence of a byte string by letting memchr jump to each possible first byte
 * and memcmp confirm the rest.
 */
#include <memmem.h>

#include <algorithm>
#include <cstring>

extern "C" void* memmem(const void* haystack, std::size_t size, const void* needle,
                        std::size_t needleSize) {
    if (needleSize == 0) return const_cast<void*>(haystack);
    const auto* text = static_cast<const char*>(haystack);
    const auto* what = static_cast<const char*>(needle);
    const char* end = text + size;
    for (const char* at = text; static_cast<std::size_t>(end - at) >= needleSize; ++at) {
        at = static_cast<const char*>(std::memchr(at, what[0], static_cast<std::size_t>(end - at)));
        // memchr can land with fewer bytes left than the needle has, which memcmp would read past.
        if (!at || static_cast<std::size_t>(end - at) < needleSize) return nullptr;
        if (std::memcmp(at, what, needleSize) == 0) return const_cast<char*>(at);
    }
    return nullptr;
}
