/* Times two commands as whole processes, side by side: each round runs A then B (or B then A,
   alternating) REPEAT times each and keeps the mean wall time of each; prints one line per round:
   "A-seconds B-seconds".

     spawn_timer ROUNDS REPEAT A-PROGRAM [ARG...] -- B-PROGRAM [ARG...]

   Standard output and error of the commands go to /dev/null; a command that fails ends the timer.
 */
#define _POSIX_C_SOURCE 200809L
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static double MeanRun(char** argv, int repeat) {
    posix_spawn_file_actions_t actions;
    double start, took;
    int i;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    start = Now();
    for (i = 0; i < repeat; ++i) {
        pid_t child;
        int status = 0;
        if (posix_spawn(&child, argv[0], &actions, NULL, argv, environ) != 0 ||
            waitpid(child, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            fprintf(stderr, "spawn_timer: %s failed\n", argv[0]);
            exit(1);
        }
    }
    took = Now() - start;
    posix_spawn_file_actions_destroy(&actions);
    return took / repeat;
}

int main(int argc, char** argv) {
    int rounds, repeat, split, round;
    char** a;
    char** b;
    if (argc < 6) return 2;
    rounds = atoi(argv[1]);
    repeat = atoi(argv[2]);
    for (split = 3; split < argc && strcmp(argv[split], "--") != 0; ++split) {
    }
    if (split >= argc - 1) return 2;
    argv[split] = NULL;
    a = argv + 3;
    b = argv + split + 1;
    for (round = 0; round < rounds; ++round) {
        double ta, tb;
        if (round % 2 == 0) {
            ta = MeanRun(a, repeat);
            tb = MeanRun(b, repeat);
        } else {
            tb = MeanRun(b, repeat);
            ta = MeanRun(a, repeat);
        }
        printf("%.9f %.9f\n", ta, tb);
    }
    return 0;
}
