/*
 * Carries the code page number in the iconv_t handle itself, so a converter owns no memory and
 * closing it frees nothing. iconv_open picks the page; iconv rebuilds the input as UTF-16, has the
 * system encode it in one call, and moves the caller's pointers and counts only once that has
 * succeeded.
 */
#pragma once

// The little of iconv the fonts room asks for on Windows, where the C library has none: one
// character from UTF-32LE into a set of the system's code pages (ISO 8859-x, KOI8, Shift JIS,
// EUC-JP), through WideCharToMultiByte. A character the set lacks fails as iconv's EILSEQ does.

#include <windows.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

using iconv_t = void*;

namespace oled_iconv {

inline UINT CodePageNamed(const char* name) {
    const std::string set(name);
    if (set.rfind("ISO-8859-", 0) == 0) {
        const int part = std::atoi(set.c_str() + 9);
        // Part 1 gives page 28591, part 15 gives 28605. Text that is no number reads as 0 and is
        // refused, and iconv_open reports page 0 as EINVAL.
        return part >= 1 && part <= 16 ? static_cast<UINT>(28590 + part) : 0;
    }
    if (set == "KOI8-R") return 20866;
    if (set == "KOI8-U") return 21866;
    if (set == "SHIFT_JIS") return 932;
    if (set == "EUC-JP") return 20932;
    return 0;
}

}  // namespace oled_iconv

inline iconv_t iconv_open(const char* to, const char* from) {
    const UINT page = oled_iconv::CodePageNamed(to);
    if (page == 0 || std::strcmp(from, "UTF-32LE") != 0 || !IsValidCodePage(page)) {
        errno = EINVAL;
        return reinterpret_cast<iconv_t>(-1);
    }
    return reinterpret_cast<iconv_t>(static_cast<std::uintptr_t>(page));
}

inline int iconv_close(iconv_t) { return 0; }

inline std::size_t iconv(iconv_t converter, char** in, std::size_t* inLeft, char** out,
                         std::size_t* outLeft) {
    if (!in || !*in) return 0;
    const auto page = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(converter));
    std::wstring wide;
    // Whole four-byte units only: of 10 bytes, 8 are converted and 2 stay counted in inLeft.
    for (std::size_t at = 0; at + 4 <= *inLeft; at += 4) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(*in + at);
        const std::uint32_t code =
            bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
        if (code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) {
            errno = EILSEQ;
            return static_cast<std::size_t>(-1);
        }
        if (code >= 0x10000) {
            // A surrogate pair, as wchar_t has 16 bits here: U+1F600 becomes D83D DE00.
            wide += static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10));
            wide += static_cast<wchar_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            wide += static_cast<wchar_t>(code);
        }
    }
    BOOL usedDefault = FALSE;
    // Without the no-best-fit flag a lookalike could replace a character the set lacks, and
    // usedDefault would stay FALSE.
    const int written =
        WideCharToMultiByte(page, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                            *out, static_cast<int>(*outLeft), nullptr, &usedDefault);
    if (written <= 0 || usedDefault) {
        errno = written <= 0 && GetLastError() == ERROR_INSUFFICIENT_BUFFER ? E2BIG : EILSEQ;
        return static_cast<std::size_t>(-1);
    }
    *in += *inLeft - *inLeft % 4;
    *inLeft %= 4;
    *out += written;
    *outLeft -= static_cast<std::size_t>(written);
    return 0;
}
