#include "platform/process/Process.h"

#include <windows.h>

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
