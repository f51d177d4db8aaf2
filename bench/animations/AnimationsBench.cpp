// The hostile animations, and a small picture with a long tail: each converted by oled2coe as a
// whole process in interleaved rounds, its wall time and peak memory above a one-frame
// conversion's printed as min / median / max. Bounds: a second and 64 MB for each. The files are
// made here, in code (the tail is a hole in a sparse file, so it costs no disk).
//
//   bench_animations [ROUNDS] [FOLDER] [OLED2COE]     (default 5, /tmp, the built program)
//
// Exits 1 when a median is over its bound.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The tests' builders narrow into byte fields on purpose, as test code may.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#include "tests/graphics/readers/PictureBuilders.h"
#pragma GCC diagnostic pop

namespace {

using pictures::TBytes;

struct TCase {
    std::string what;
    std::string file;
    std::vector<std::string> arguments;  // before the file
    bool refused = false;                // the conversion is to fail (a limit), fast
};

struct TRun {
    double seconds = 0;
    double peakMb = 0;
    int exitCode = 0;
};

TRun Run(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& word : arguments) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    TRun run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    return run;
}

void Write(const std::string& path, const TBytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// 50 frames on a 6000 x 6000 screen: a full first frame, then 49 small ones that move.
TBytes LargeScreenGif() {
    constexpr int kSide = 6000, kSmall = 160;
    std::vector<pictures::TGifFrame> frames;
    frames.push_back({0, 0, kSide, kSide, TBytes(std::size_t{kSide} * kSide, 1), -1, 1});
    for (int i = 1; i < 50; ++i) {
        TBytes indices(std::size_t{kSmall} * kSmall);
        for (std::size_t p = 0; p < indices.size(); ++p)
            indices[p] = (p / 7 + static_cast<std::size_t>(i)) % 3 == 0 ? 0 : 1;
        frames.push_back({(i * 113) % (kSide - kSmall), (i * 89) % (kSide - kSmall), kSmall, kSmall,
                          indices, 1, i % 4, 5});
    }
    return pictures::GifFile(kSide, kSide, {0x000000, 0xFFFFFF, 0x808080}, frames);
}

// 200 frames on a 3000 x 3000 picture: a full first frame, then 199 small ones laid over.
TBytes ManyFramesApng() {
    constexpr int kSide = 3000, kSmall = 64;
    std::vector<pictures::TApngFrame> frames;
    frames.push_back({0, 0, kSide, kSide, 0, 0, TBytes(std::size_t{kSide} * kSide * 4, 255)});
    for (int i = 1; i < 200; ++i) {
        TBytes rgba(std::size_t{kSmall} * kSmall * 4, 0);
        for (std::size_t p = 0; p < rgba.size(); p += 4)
            rgba[p + 3] = (p / 4 + static_cast<std::size_t>(i)) % 5 ? 255 : 90;
        frames.push_back({(i * 37) % (kSide - kSmall), (i * 53) % (kSide - kSmall), kSmall, kSmall,
                          i % 3, i % 2, rgba});
    }
    return pictures::ApngFile(kSide, kSide, frames);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string folder = argc > 2 ? argv[2] : "/tmp";
    const std::string program = argc > 3 ? argv[3] : OLED2COE_BUILT;
    std::printf("== writing the animations into %s\n", folder.c_str());
    Write(folder + "/one-frame.gif",
          pictures::GifFile(128, 32, {0, 0xFFFFFF}, {{0, 0, 128, 32, TBytes(128 * 32, 1)}}));
    Write(folder + "/large-screen.gif", LargeScreenGif());
    Write(folder + "/many-frames.png", ManyFramesApng());
    Write(folder + "/one-pixel-frames.gif", pictures::OnePixelFramesGif());
    const std::string tailed = folder + "/long-tail.png";
    Write(tailed, pictures::PngFile(128, 32, 0, TBytes(128 * 32, 0)));
    std::filesystem::resize_file(tailed, std::uintmax_t{900} << 20);
    const std::string out = folder + "/animation.mem";
    const std::vector<std::string> frames = {"--frames", "--quiet", "-o", out};
    const auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> words = frames;
        words.insert(words.end(), more.begin(), more.end());
        return words;
    };
    const std::vector<TCase> cases = {
        {"50 GIF frames on 6000x6000, --fit", "large-screen.gif", with({"--fit"})},
        {"50 GIF frames on 6000x6000, region", "large-screen.gif", with({})},
        {"200 APNG frames on 3000x3000, --fit", "many-frames.png", with({"--fit"})},
        {"200 APNG frames on 3000x3000, region", "many-frames.png", with({})},
        {"100000 one-pixel GIF frames (refused)", "one-pixel-frames.gif", with({}), true},
        {"100000 one-pixel GIF frames, --fit (refused)", "one-pixel-frames.gif", with({"--fit"}),
         true},
        {"a 128x32 PNG followed by 900 MB",
         "long-tail.png",
         {"--quiet", "-o", folder + "/tail.coe"}},
    };
    std::vector<std::vector<double>> seconds(cases.size()), megabytes(cases.size());
    std::vector<double> baseline;
    for (int round = 0; round < rounds; ++round) {
        baseline.push_back(Run(program, with({folder + "/one-frame.gif"})).peakMb);
        // Each round in another order, so that no case always follows the same one.
        for (std::size_t k = 0; k < cases.size(); ++k) {
            const std::size_t i = (k + static_cast<std::size_t>(round)) % cases.size();
            std::vector<std::string> words = cases[i].arguments;
            words.push_back(folder + "/" + cases[i].file);
            const TRun run = Run(program, words);
            if ((run.exitCode != 0) != cases[i].refused) {
                std::fprintf(stderr, "bench_animations: %s: exit code %d\n", cases[i].what.c_str(),
                             run.exitCode);
                return 2;
            }
            seconds[i].push_back(run.seconds);
            megabytes[i].push_back(run.peakMb);
        }
    }
    const double base = Median(baseline);
    std::printf("one-frame conversion: peak %.1f MB (median of %d)\n", base, rounds);
    int status = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        std::vector<double> above;
        for (const double mb : megabytes[i]) above.push_back(mb - base);
        const auto [tMin, tMax] = std::minmax_element(seconds[i].begin(), seconds[i].end());
        const auto [mMin, mMax] = std::minmax_element(above.begin(), above.end());
        const double time = Median(seconds[i]), memory = Median(above);
        const bool ok = time <= 1.0 && memory <= 64.0;
        status |= ok ? 0 : 1;
        std::printf("%-46s %.3f / %.3f / %.3f s   +%.1f / %.1f / %.1f MB   %s\n",
                    cases[i].what.c_str(), *tMin, time, *tMax, *mMin, memory, *mMax,
                    ok ? "ok" : "OVER");
    }
    return status;
}
