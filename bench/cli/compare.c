/* Times two commands side by side in interleaved rounds and prints the ratio of their wall times
 * as min / median / max over the rounds, so that a slow spell of the machine falls on both:
 *
 *   compare ROUNDS REPEATS BOUND LABEL -- FIRST... -- SECOND...
 *
 * Each round runs FIRST and SECOND REPEATS times each, one after the other, in alternating order,
 * and takes the ratio of their mean times. An argument @LIST stands for the lines of the file LIST.
 * Standard output of the commands goes to /dev/null. Exits 1 when the median ratio is over BOUND
 * or a command fails, 2 for a wrong command line. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

typedef struct {
    char** argv;
    int count;
    int capacity;
} TArgs;

static void Push(TArgs* args, char* word) {
    if (args->count + 2 > args->capacity) {
        args->capacity = args->capacity ? args->capacity * 2 : 16;
        args->argv = realloc(args->argv, (size_t)args->capacity * sizeof *args->argv);
        if (!args->argv) exit(2);
    }
    args->argv[args->count++] = word;
    args->argv[args->count] = NULL;
}

static void PushListed(TArgs* args, const char* list) {
    FILE* file = fopen(list, "r");
    if (!file) {
        perror(list);
        exit(2);
    }
    char* line = NULL;
    size_t size = 0;
    ssize_t length;
    while ((length = getline(&line, &size, file)) > 0) {
        if (line[length - 1] == '\n') line[--length] = '\0';
        if (length > 0) Push(args, strdup(line));
    }
    free(line);
    fclose(file);
}

static double Now(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

/* Wall seconds of one run; exits when the command fails. */
static double RunOnce(const TArgs* args) {
    const double start = Now();
    const pid_t child = fork();
    if (child == 0) {
        const int devNull = open("/dev/null", O_WRONLY);
        if (devNull < 0 || dup2(devNull, 1) < 0) _exit(127);
        execv(args->argv[0], args->argv);
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        fprintf(stderr, "compare: %s failed\n", args->argv[0]);
        exit(1);
    }
    return Now() - start;
}

static double MeanOf(const TArgs* args, int repeats) {
    double total = 0;
    for (int i = 0; i < repeats; ++i) total += RunOnce(args);
    return total / repeats;
}

static int ByValue(const void* a, const void* b) {
    const double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

static double Median(double* values, int count) {
    qsort(values, (size_t)count, sizeof *values, ByValue);
    return count % 2 ? values[count / 2] : (values[count / 2 - 1] + values[count / 2]) / 2;
}

int main(int argc, char** argv) {
    if (argc < 8 || strcmp(argv[5], "--") != 0) {
        fprintf(stderr, "usage: compare ROUNDS REPEATS BOUND LABEL -- FIRST... -- SECOND...\n");
        return 2;
    }
    const int rounds = atoi(argv[1]), repeats = atoi(argv[2]);
    const double bound = atof(argv[3]);
    const char* label = argv[4];
    TArgs commands[2] = {{0}, {0}};
    int which = 0;
    for (int i = 6; i < argc; ++i) {
        if (strcmp(argv[i], "--") == 0 && which == 0) {
            which = 1;
        } else if (argv[i][0] == '@') {
            PushListed(&commands[which], argv[i] + 1);
        } else {
            Push(&commands[which], argv[i]);
        }
    }
    if (rounds < 1 || repeats < 1 || !commands[0].count || !commands[1].count) {
        fprintf(stderr, "compare: nothing to compare\n");
        return 2;
    }

    double* ratios = calloc((size_t)rounds, sizeof *ratios);
    double* firsts = calloc((size_t)rounds, sizeof *firsts);
    double* seconds = calloc((size_t)rounds, sizeof *seconds);
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            firsts[round] = MeanOf(&commands[0], repeats);
            seconds[round] = MeanOf(&commands[1], repeats);
        } else {
            seconds[round] = MeanOf(&commands[1], repeats);
            firsts[round] = MeanOf(&commands[0], repeats);
        }
        ratios[round] = firsts[round] / seconds[round];
    }
    const double first = Median(firsts, rounds) * 1000, second = Median(seconds, rounds) * 1000;
    const double median = Median(ratios, rounds);
    const int met = median <= bound;
    printf("%-44s %9.2f %9.2f   %5.2f / %5.2f / %5.2f   %5.2f  %s\n", label, first, second,
           ratios[0], median, ratios[rounds - 1], bound, met ? "ok" : "OVER");
    fflush(stdout);
    return met ? 0 : 1;
}
