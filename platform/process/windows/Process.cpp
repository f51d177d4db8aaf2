#include "platform/process/Process.h"

#include <windows.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/CodePage.h"
#include "platform/files/windows/WindowsPaths.h"

// The system's heap keeps freed blocks of its own accord.
void KeepFreedMemory() {}

// Paths and texts are UTF-8 here whatever the system's ANSI code page: no byte is a lead byte.
TCodePage SystemCodePage() { return TCodePage::SingleByte; }

unsigned ProcessorCount() {
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors < 1 ? 1u : static_cast<unsigned>(info.dwNumberOfProcessors);
}

void* AllocateLargeBlock(std::size_t bytes, std::size_t alignment) {
    return _aligned_malloc(bytes, alignment);
}

void FreeLargeBlock(void* block) noexcept { _aligned_free(block); }

std::string ProgramFolder() {
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0 || length >= path.size()) return {};
    path.resize(length);
    const auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::string() : Utf8Of(path.substr(0, slash + 1));
}

std::optional<std::string> InCharacterSet(const std::string& characterSet, std::string_view utf8) {
    // The sets a program's texts or a bitmap font's codes may come in, as Windows' code pages.
    std::string name;
    for (const char c : characterSet)
        name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    UINT codePage = 0;
    if (name == "UTF-8") return std::string(utf8);
    if (name.starts_with("ISO-8859-")) {
        const int part = std::atoi(name.c_str() + 9);
        if (part >= 1 && part <= 16) codePage = static_cast<UINT>(28590 + part);
    }
    if (name == "KOI8-R") codePage = 20866;
    if (name == "KOI8-U") codePage = 21866;
    if (name == "SHIFT_JIS") codePage = 932;
    if (name == "EUC-JP") codePage = 20932;
    if (codePage == 0 || utf8.empty())
        return utf8.empty() ? std::optional<std::string>("") : std::nullopt;
    const std::wstring wide = WideOf(utf8);
    BOOL lost = FALSE;
    const int size = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), size,
                                           nullptr, 0, nullptr, &lost);
    if (length <= 0 || lost) return std::nullopt;
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), size, text.data(), length,
                        nullptr, &lost);
    if (lost) return std::nullopt;
    return text;
}

// The console's colours would need its virtual terminal mode switched on; the shades serve.
bool StandardOutputTakesTrueColour() { return false; }
