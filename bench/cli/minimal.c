/* The file operations of one conversion and nothing more, as the yardstick for oled2coe: for each
 * picture named, read the whole file, write 1728 bytes to a new file beside it, flush that to the
 * disk, rename it over PICTURE-without-extension.coe, flush the folder (so that the rename, too,
 * survives a power loss) and print the path. With --file-flush-only first, the folder flush is
 * left out. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { kCoeSize = 1728 };

static int ReadWhole(const char* path) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    struct stat status;
    if (fd < 0 || fstat(fd, &status) != 0) return -1;
    char* bytes = malloc(status.st_size ? (size_t)status.st_size : 1);
    ssize_t got = 0;
    for (off_t done = 0; done < status.st_size; done += got) {
        got = read(fd, bytes + done, (size_t)(status.st_size - done));
        if (got <= 0) break;
    }
    free(bytes);
    return close(fd);
}

static int folderFlush = 1;

static int FlushFolderOf(const char* target) {
    char folder[4096];
    const char* slash = strrchr(target, '/');
    snprintf(folder, sizeof folder, "%.*s", slash ? (int)(slash - target) : 1,
             slash ? target : ".");
    const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    const int flushed = fsync(fd) == 0;
    return close(fd) == 0 && flushed ? 0 : -1;
}

static int WriteBeside(const char* target, const char* text, unsigned serial) {
    char temporary[4096];
    const char* slash = strrchr(target, '/');
    const int folderLength = slash ? (int)(slash - target) : 1;
    snprintf(temporary, sizeof temporary, "%.*s/.minimal-%d-%u.tmp", folderLength,
             slash ? target : ".", (int)getpid(), serial);
    const int fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    const int written = write(fd, text, kCoeSize) == kCoeSize && fsync(fd) == 0;
    if (close(fd) != 0 || !written || rename(temporary, target) != 0) return -1;
    return folderFlush ? FlushFolderOf(target) : 0;
}

int main(int argc, char** argv) {
    static char text[kCoeSize];
    memset(text, '0', sizeof text);
    int status = 0;
    int first = 1;
    if (argc > 1 && strcmp(argv[1], "--file-flush-only") == 0) folderFlush = 0, first = 2;
    for (int i = first; i < argc; ++i) {
        char target[4096];
        snprintf(target, sizeof target - 4, "%s", argv[i]);
        char* dot = strrchr(target, '.');
        if (!dot || strchr(dot, '/')) dot = target + strlen(target);
        strcpy(dot, ".coe");
        if (ReadWhole(argv[i]) != 0 || WriteBeside(target, text, (unsigned)i) != 0) {
            fprintf(stderr, "minimal: %s: failed\n", argv[i]);
            status = 1;
            continue;
        }
        printf("%s\n", target);
    }
    return status;
}
