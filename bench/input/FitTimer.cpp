// Times the input stage in-process: each run reads the picture and scales it into the panel
// (--fit --threshold 128), as oled2coe does; prints one line of seconds per run.
//
//   bench_input_fit PICTURE RUNS
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "platform/input/Input.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_input_fit PICTURE RUNS\n");
        return 2;
    }
    const std::string picture = argv[1];
    const int runs = std::atoi(argv[2]);
    TInkOptions options;
    options.fit = true;
    options.threshold = 128;
    try {
        int ink = 0;
        for (int run = 0; run < runs; ++run) {
            const auto start = std::chrono::steady_clock::now();
            const TInkGrid grid = InkGridsOf(picture, {}, options, false, {}).front();
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            ink += grid.At(64, 16);  // keeps the work from being optimised away
            std::printf("%.6f\n", took.count());
        }
        return ink < 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_input_fit: %s\n", error.what());
        return 1;
    }
}
