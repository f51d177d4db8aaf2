/* The cost of writing N bytes to a new file, as the program's own write of a larger memory adds
   it: open, write, close, REPEAT times; prints the mean seconds of one write.

     write_timer BYTES REPEAT FILE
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

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: write_timer BYTES REPEAT FILE\n");
        return 2;
    }
    const size_t bytes = (size_t)strtoull(argv[1], NULL, 10);
    const int repeat = atoi(argv[2]);
    char* text = malloc(bytes ? bytes : 1);
    if (!text) return 1;
    memset(text, '0', bytes);
    const double start = Now();
    for (int i = 0; i < repeat; ++i) {
        const int fd = open(argv[3], O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || write(fd, text, bytes) != (ssize_t)bytes || close(fd) != 0) return 1;
    }
    printf("%.9f\n", (Now() - start) / repeat);
    free(text);
    return 0;
}
