/* What writing a larger memory file costs over a smaller one, as the program writes its files:
   open, write, flush to the disk (fsync), close; each size REPEAT times, interleaved; prints the
   mean seconds the larger write takes over the smaller.

     write_timer LARGER-BYTES SMALLER-BYTES REPEAT FILE
 */
#define _POSIX_C_SOURCE 200809L
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static double Write(const char* path, const char* text, size_t bytes) {
    const double start = Now();
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || write(fd, text, bytes) != (ssize_t)bytes || fsync(fd) != 0 || close(fd) != 0)
        exit(1);
    return Now() - start;
}

int main(int argc, char** argv) {
    if (argc != 5) {
        fprintf(stderr, "usage: write_timer LARGER-BYTES SMALLER-BYTES REPEAT FILE\n");
        return 2;
    }
    const size_t larger = (size_t)strtoull(argv[1], NULL, 10);
    const size_t smaller = (size_t)strtoull(argv[2], NULL, 10);
    const int repeat = atoi(argv[3]);
    char* text = malloc(larger ? larger : 1);
    if (!text) return 1;
    memset(text, '0', larger);
    double more = 0;
    for (int i = 0; i < repeat; ++i)
        more += Write(argv[4], text, larger) - Write(argv[4], text, smaller);
    printf("%.9f\n", more > 0 ? more / repeat : 0.0);
    free(text);
    return 0;
}
