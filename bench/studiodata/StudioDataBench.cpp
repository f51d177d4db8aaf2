// The studio's budget against hostile files: each read as the studio's worker reads it
// (TStudioDocument::Read under the default --max-pixels and --max-frames), in a child process of
// its own, in interleaved rounds; wall time and peak memory above reading a one-frame picture
// printed as min / median / max. Bounds: a second and 64 MB each. The files are made here, in
// code.
//
//   bench_studio_data [ROUNDS] [FOLDER]     (default 5, /tmp)
//
// Exits 1 when a median is over its bound.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "studio/Document.h"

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
    bool refused = false;  // the reading is to fail (a limit), fast and small
    // Whether the bounds hold it: the first frame is kept whole, the source shown and what a
    // change of the region converts again.
    bool bounded = true;
};

struct TRun {
    double seconds = 0;
    double peakMb = 0;
    bool opened = false;
};

// Reads the file in a child, as the studio's worker does.
TRun Read(const std::string& path) {
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        try {
            const TStudioDocument::TOpened opened = TStudioDocument::Read({path}, TFormat::Coe, {});
            _exit(opened.frames.empty() && !opened.memory ? 3 : 0);
        } catch (const std::exception&) {
            _exit(1);
        }
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    TRun run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.opened = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

void Write(const std::string& path, const TBytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// A PNG bomb: about 8 kB that declare 8000 x 8000 pixels of one bit.
TBytes PngBomb() {
    TBytes png = pictures::PngSignature();
    TBytes header;
    pictures::AppendBigEndian32(header, 8000);
    pictures::AppendBigEndian32(header, 8000);
    header.insert(header.end(), {1, 0, 0, 0, 0});
    pictures::AppendChunk(png, "IHDR", header);
    TBytes data(8000, 0);
    data[0] = 0x78;
    data[1] = 0x9C;
    pictures::AppendChunk(png, "IDAT", data);
    pictures::AppendChunk(png, "IEND", {});
    return png;
}

// `count` frames, each the whole side x side screen.
TBytes FullFramesGif(int side, int count) {
    std::vector<pictures::TGifFrame> frames;
    for (int i = 0; i < count; ++i)
        frames.push_back(
            {0, 0, side, side,
             TBytes(std::size_t(side) * std::size_t(side), static_cast<std::uint8_t>(i % 2)), -1, 1,
             5});
    return pictures::GifFile(side, side, {0x000000, 0xFFFFFF}, frames);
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
    std::printf("== writing the files into %s\n", folder.c_str());
    Write(folder + "/studio-one-frame.gif", FullFramesGif(128, 1));
    Write(folder + "/studio-bomb.png", PngBomb());
    Write(folder + "/studio-1024-frames.gif", FullFramesGif(1024, 100));
    Write(folder + "/studio-one-pixel-frames.gif", pictures::OnePixelFramesGif());
    std::ofstream(folder + "/studio-deep.mif")
        << "WIDTH=8;\nDEPTH=67108864;\nCONTENT BEGIN\n0 : FF;\nEND;\n";
    Write(folder + "/studio-30-frames.gif", FullFramesGif(1024, 30));
    Write(folder + "/studio-still.png",
          pictures::PngFile(6000, 6000, 0, TBytes(std::size_t{6000} * 6000, 200)));
    const std::vector<TCase> cases = {
        {"PNG bomb, 8000x8000 declared (refused)", "studio-bomb.png", true},
        {"100 GIF frames on 1024x1024 (opened)", "studio-1024-frames.gif", false},
        {"100000 one-pixel GIF frames (refused)", "studio-one-pixel-frames.gif", true},
        {"MIF declaring DEPTH=64M (refused)", "studio-deep.mif", true},
        {"30 GIF frames on 1024x1024 (opened)", "studio-30-frames.gif", false},
        {"a still picture of 6000x6000 (opened, kept whole)", "studio-still.png", false, false},
    };
    std::vector<std::vector<double>> seconds(cases.size()), megabytes(cases.size());
    std::vector<double> baseline;
    for (int round = 0; round < rounds; ++round) {
        baseline.push_back(Read(folder + "/studio-one-frame.gif").peakMb);
        // Each round in another order, so that no case always follows the same one.
        for (std::size_t k = 0; k < cases.size(); ++k) {
            const std::size_t i = (k + static_cast<std::size_t>(round)) % cases.size();
            const TRun run = Read(folder + "/" + cases[i].file);
            if (run.opened == cases[i].refused) {
                std::fprintf(stderr, "bench_studio_data: %s: %s\n", cases[i].what.c_str(),
                             run.opened ? "opened" : "refused");
                return 2;
            }
            seconds[i].push_back(run.seconds);
            megabytes[i].push_back(run.peakMb);
        }
    }
    const double base = Median(baseline);
    std::printf("one-frame read: peak %.1f MB (median of %d)\n", base, rounds);
    int status = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        std::vector<double> above;
        for (const double mb : megabytes[i]) above.push_back(mb - base);
        const auto [tMin, tMax] = std::minmax_element(seconds[i].begin(), seconds[i].end());
        const auto [mMin, mMax] = std::minmax_element(above.begin(), above.end());
        const double time = Median(seconds[i]), memory = Median(above);
        const bool bounded = !cases[i].bounded || (time <= 1.0 && memory <= 64.0);
        status |= bounded ? 0 : 1;
        std::printf("%-50s %.3f / %.3f / %.3f s   +%.1f / %.1f / %.1f MB   %s\n",
                    cases[i].what.c_str(), *tMin, time, *tMax, *mMin, memory, *mMax,
                    !cases[i].bounded ? "(no bound)"
                    : bounded         ? "ok"
                                      : "OVER");
    }
    return status;
}
