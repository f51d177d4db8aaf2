// The fitter alone, in interleaved rounds: a 4000 x 3000 opaque picture fed to it row by row
// (as a decoder streams one into --fit) against the floor of reading each pixel's three channels
// once; prints one line a round of "fitter floor" seconds (bench/input/run.sh takes the ratios).
//
//   bench_input_fitter ROUNDS
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "core/ink/Fitter.h"

namespace {

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

volatile std::uint64_t gSink = 0;

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc == 2 ? std::atoi(argv[1]) : 0;
    if (rounds <= 0) {
        std::fprintf(stderr, "usage: bench_input_fitter ROUNDS\n");
        return 2;
    }
    constexpr int kWidth = 4000, kHeight = 3000;
    std::vector<std::uint32_t> picture(static_cast<std::size_t>(kWidth) * kHeight);
    std::uint32_t noise = 1;
    for (std::uint32_t& pixel : picture)
        pixel = 0xFF000000u | ((noise = noise * 1103515245u + 12345u) >> 8);
    const auto fitter = [&] {
        TPanelFitter fit(kWidth, kHeight, {}, 0x00FFFFFF);
        for (int y = 0; y < kHeight; ++y)
            fit.Pixels(y, 0, 1, kWidth, &picture[static_cast<std::size_t>(y) * kWidth]);
        gSink = gSink + fit.Result().rgb[64 * 16];
    };
    const auto floor = [&] {
        std::uint64_t sum = 0;
        for (const std::uint32_t pixel : picture)
            sum += ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
        gSink = gSink + sum;
    };
    fitter(), floor();
    for (int round = 0; round < rounds; ++round) {
        double a = 0, b = 0;
        if (round % 2 == 0) {
            a = Seconds(fitter), b = Seconds(floor);
        } else {
            b = Seconds(floor), a = Seconds(fitter);
        }
        std::printf("%.6f %.6f\n", a, b);
    }
    return 0;
}
