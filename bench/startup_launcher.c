// Times whole runs of a program and reads each one's peak memory from its own rusage.
//
//   startup_launcher RUNS PROGRAM [ARGS...]
//
// Prints "min MS median MS peak-min KIB peak-max KIB" over RUNS runs, the child's output sent to
// /dev/null. Written in C and kept small on purpose: Linux carries the memory peak of the image a
// process had before exec into its ru_maxrss, so a launcher the size of an interpreter would put
// its own size there. `startup_launcher 1 /bin/true` shows this launcher's floor.
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

static int ByValue(const void* a, const void* b) {
    const double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

int main(int argc, char** argv) {
    if (argc < 3 || atoi(argv[1]) < 1) {
        fprintf(stderr, "usage: startup_launcher RUNS PROGRAM [ARGS...]\n");
        return 2;
    }
    const int runs = atoi(argv[1]);
    double* times = calloc((size_t)runs, sizeof *times);
    long peakMin = -1, peakMax = 0;
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    for (int i = 0; i < runs; ++i) {
        const double start = Now();
        pid_t child;
        if (posix_spawn(&child, argv[2], &quiet, NULL, argv + 2, environ) != 0) {
            perror(argv[2]);
            return 2;
        }
        int status;
        struct rusage usage;
        if (wait4(child, &status, 0, &usage) != child) {
            perror("wait4");
            return 2;
        }
        times[i] = Now() - start;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            fprintf(stderr, "startup_launcher: run %d ended with status %d\n", i + 1, status);
            return 1;
        }
        if (peakMin < 0 || usage.ru_maxrss < peakMin) peakMin = usage.ru_maxrss;
        if (usage.ru_maxrss > peakMax) peakMax = usage.ru_maxrss;
    }
    qsort(times, (size_t)runs, sizeof *times, ByValue);
    const double median = runs % 2 ? times[runs / 2] : (times[runs / 2 - 1] + times[runs / 2]) / 2;
    printf("min %.2f ms  median %.2f ms  peak %ld-%ld KiB (%.1f-%.1f MiB)\n", times[0], median, peakMin, peakMax,
           peakMin / 1024.0, peakMax / 1024.0);
    free(times);
    return 0;
}
