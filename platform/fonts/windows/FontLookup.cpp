// Fonts by name on Windows: the system's font list in the registry (the machine's, then the
// user's own installs), each entry "Family & Family (TrueType)" naming a file in the fonts folder
// or by its whole path.
#include <hb.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/Files.h"
#include "platform/files/windows/WindowsPaths.h"
#include "platform/fonts/Font.h"
#include "platform/fonts/FontError.h"

namespace {

constexpr wchar_t kFontList[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";

std::string Folded(std::string_view text) {
    std::string folded;
    for (const char c : text) {
        if (c != ' ' && c != '-' && c != '_')
            folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return folded;
}

// The family a generic name stands for, as the system's own defaults have it.
std::string FamilyFor(const std::string& name) {
    const std::string folded = Folded(name);
    if (folded == "sans" || folded == "sansserif" || folded == "systemui") return "arial";
    if (folded == "serif") return "timesnewroman";
    if (folded == "mono" || folded == "monospace") return "couriernew";
    return folded;
}

// FreeType reads the font through these, from a file our own file calls opened (UTF-8 paths, long
// paths); a read of no bytes is a seek, and says 0 when it went well.
unsigned long ReadFontStream(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                             unsigned long count) {
    std::FILE* file = static_cast<std::FILE*>(stream->descriptor.pointer);
    if (_fseeki64(file, static_cast<long long>(offset), SEEK_SET) != 0) return count == 0 ? 1 : 0;
    if (count == 0) return 0;
    return static_cast<unsigned long>(std::fread(buffer, 1, count, file));
}

// Called once FreeType is done with the face, and when the face could not be opened.
void CloseFontStream(FT_Stream stream) {
    std::fclose(static_cast<std::FILE*>(stream->descriptor.pointer));
    delete stream;
}

std::string FontsFolder() {
    std::wstring folder(MAX_PATH, L'\0');
    const UINT length = GetWindowsDirectoryW(folder.data(), MAX_PATH);
    folder.resize(length);
    return Utf8Of(folder) + "\\Fonts\\";
}

// The file of `family` in one registry font list, with its face's index in a collection.
std::optional<TFontFile> FindIn(HKEY root, const std::string& family) {
    HKEY list = nullptr;
    if (RegOpenKeyExW(root, kFontList, 0, KEY_READ, &list) != ERROR_SUCCESS) return std::nullopt;
    std::optional<TFontFile> found;
    std::array<wchar_t, 16384> name{};
    std::array<wchar_t, 4096> data{};
    for (DWORD i = 0; !found; ++i) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD dataSize = static_cast<DWORD>((data.size() - 1) * sizeof(wchar_t));
        DWORD type = 0;
        const LONG status = RegEnumValueW(list, i, name.data(), &nameLength, nullptr, &type,
                                          reinterpret_cast<BYTE*>(data.data()), &dataSize);
        if (status == ERROR_NO_MORE_ITEMS) break;
        if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) continue;
        std::string families = Utf8Of({name.data(), nameLength});
        if (const auto bracket = families.rfind(" ("); bracket != std::string::npos)
            families.resize(bracket);
        int index = 0;
        for (std::size_t start = 0; start <= families.size(); ++index) {
            const std::size_t end = std::min(families.find('&', start), families.size());
            if (Folded(families.substr(start, end - start)) == family) {
                std::string file = Utf8Of({data.data(), dataSize / sizeof(wchar_t)});
                file.resize(std::strlen(file.c_str()));
                const bool whole = file.find(':') != std::string::npos || file.starts_with("\\\\");
                found = TFontFile{whole ? file : FontsFolder() + file, index};
                break;
            }
            start = end + 1;
        }
    }
    RegCloseKey(list);
    return found;
}

}  // namespace

TFontFile FontFileNamed(const std::string& name) {
    const std::string family = FamilyFor(name);
    for (const HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        const std::optional<TFontFile> file = FindIn(root, family);
        if (file && StatusOf(file->path).kind == TFileKind::Plain) return *file;
    }
    throw EFontError(TMessage::NoFontNamed, name);
}

// No font of the system's is asked for characters a font lacks; they stay missing, and say so.
std::optional<TFontFile> FallbackFontFor(char32_t, const std::string&) { return std::nullopt; }

std::optional<TFontFile> FontFileMatching(const std::string& pattern) {
    // "Family:bold:italic": the registry names a style's face "Family Bold Italic".
    const std::string family = pattern.substr(0, pattern.find(':'));
    std::string styled = family;
    for (const char* style : {"bold", "italic"})
        if (Folded(pattern.substr(family.size())).find(style) != std::string::npos)
            styled += std::string(" ") + style;
    // As the system substitutes, a family that is not installed gets the default one.
    for (const std::string& name : {styled, family, std::string("sans")}) {
        for (const HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
            const std::optional<TFontFile> file = FindIn(root, FamilyFor(name));
            if (file && StatusOf(file->path).kind == TFileKind::Plain) return file;
        }
    }
    return std::nullopt;
}

FT_Error NewFace(FT_Library library, const TFontFile& file, FT_Face* face) {
    std::FILE* opened = OpenFile(file.path, "rb");
    if (!opened) return FT_Err_Cannot_Open_Resource;
    long long size = -1;
    if (_fseeki64(opened, 0, SEEK_END) == 0) size = _ftelli64(opened);
    if (size < 0 || static_cast<unsigned long long>(size) > 0xFFFFFFFFull) {
        std::fclose(opened);
        return size < 0 ? FT_Err_Cannot_Open_Resource : FT_Err_Invalid_Stream_Operation;
    }
    auto* stream = new FT_StreamRec{};
    stream->size = static_cast<unsigned long>(size);
    stream->descriptor.pointer = opened;
    stream->read = ReadFontStream;
    stream->close = CloseFontStream;
    FT_Open_Args arguments{};
    arguments.flags = FT_OPEN_STREAM;
    arguments.stream = stream;
    return FT_Open_Face(library, &arguments, file.index, face);
}

// HarfBuzz's own reader of a font file takes the path in the C library's multibyte code page, so a
// name outside it (a Japanese file name under a Western locale) reads as no font: the file is
// mapped here by its UTF-8 path, long paths too, as HarfBuzz maps it.
hb_blob_t* FontFileBlob(const TFontFile& fontFile) {
    const std::wstring wide = SystemPath(fontFile.path);
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return hb_blob_get_empty();
    LARGE_INTEGER size{};
    HANDLE mapping = nullptr;
    if (GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart <= UINT_MAX)
        mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    CloseHandle(file);  // the mapping keeps the file open
    if (!mapping) return hb_blob_get_empty();
    void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    CloseHandle(mapping);  // the view keeps the mapping
    if (!view) return hb_blob_get_empty();
    return hb_blob_create(static_cast<const char*>(view), static_cast<unsigned>(size.QuadPart),
                          HB_MEMORY_MODE_READONLY_MAY_MAKE_WRITABLE, view,
                          [](void* mapped) { UnmapViewOfFile(mapped); });
}
