/* The file operations of one conversion on Windows and nothing more, as the yardstick for
 * oled2coe.exe under the same wine: for each picture named, read the whole file, write 1728 bytes
 * to a new hidden file beside it opened without sharing, flush it, rename it over
 * PICTURE-without-extension.coe through its handle and print the path. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>

/* Serves both as the length of the buffer wmain fills and as the byte count that WriteBeside
   requires WriteFile to report. */
enum { kCoeSize = 1728 };

/* Returns 0 when the read succeeds and -1 otherwise; the bytes themselves are dropped, since only
   the cost of reading them matters here. */
static int ReadWhole(const wchar_t* path) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE) return -1;
    LARGE_INTEGER size;
    GetFileSizeEx(file, &size);
    /* An empty file asks for one byte, because malloc(0) may return null. */
    char* bytes = malloc(size.QuadPart ? (size_t)size.QuadPart : 1);
    DWORD got = 0;
    const BOOL read = ReadFile(file, bytes, (DWORD)size.QuadPart, &got, NULL);
    free(bytes);
    CloseHandle(file);
    return read ? 0 : -1;
}

static int WriteBeside(const wchar_t* target, const char* text) {
    wchar_t temporary[4096];
    const wchar_t* slash = wcsrchr(target, L'\\');
    if (!slash) slash = wcsrchr(target, L'/');
    /* For pics\cat.coe the folder length is 4 and the temporary name pics\.minimal-cat.coe.tmp; a
       bare cat.coe takes "." as its folder, of length 1. */
    const int folderLength = slash ? (int)(slash - target) : 1;
    swprintf(temporary, 4096, L"%.*ls\\.minimal-%ls.tmp", folderLength, slash ? target : L".",
             slash ? slash + 1 : target);
    /* Renaming through the handle needs DELETE access, and CREATE_NEW fails if the temporary name
       is already taken. */
    HANDLE file = CreateFileW(temporary, GENERIC_WRITE | DELETE, 0, NULL, CREATE_NEW,
                              FILE_ATTRIBUTE_HIDDEN, NULL);
    if (file == INVALID_HANDLE_VALUE) return -1;
    DWORD written = 0;
    int done = WriteFile(file, text, kCoeSize, &written, NULL) && written == kCoeSize &&
               FlushFileBuffers(file);
    wchar_t full[4096];
    const DWORD length = GetFullPathNameW(target, 4096, full, NULL);
    char buffer[sizeof(FILE_RENAME_INFO) + 4096 * sizeof(wchar_t)];
    FILE_RENAME_INFO* rename = (FILE_RENAME_INFO*)buffer;
    memset(rename, 0, sizeof *rename);
    rename->ReplaceIfExists = TRUE;
    /* The length counts bytes without a terminator: 20 characters give 40. */
    rename->FileNameLength = length * sizeof(wchar_t);
    memcpy(rename->FileName, full, length * sizeof(wchar_t));
    done = done && SetFileInformationByHandle(file, FileRenameInfo, rename,
                                              sizeof(FILE_RENAME_INFO) + length * sizeof(wchar_t));
    /* Drops the hidden attribute, which would otherwise stay on the renamed file; zero times leave
       the timestamps as they are. */
    FILE_BASIC_INFO basic = {0};
    basic.FileAttributes = FILE_ATTRIBUTE_ARCHIVE;
    SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic);
    CloseHandle(file);
    return done ? 0 : -1;
}

int wmain(int argc, wchar_t** argv) {
    static char text[kCoeSize];
    memset(text, '0', sizeof text);
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        wchar_t target[4096];
        /* The limit of 4092 leaves room for the extension: 4091 characters, the four of ".coe" and
           the terminator make 4096. */
        swprintf(target, 4092, L"%ls", argv[i]);
        wchar_t* dot = wcsrchr(target, L'.');
        if (!dot) dot = target + wcslen(target);
        wcscpy(dot, L".coe");
        if (ReadWhole(argv[i]) != 0 || WriteBeside(target, text) != 0) {
            fwprintf(stderr, L"minimal: %ls: failed\n", argv[i]);
            status = 1;
            continue;
        }
        wprintf(L"%ls\n", target);
    }
    return status;
}
