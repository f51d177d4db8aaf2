// A 4000 x 3000 24-bit bitmap: the full load against a plain read of the file's bytes (the load
// should cost at most three times the read), and the converter's top-left load of it against
// that of a 128 x 32 bitmap (which should cost about the same).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/graphics/readers/Picture.h"

namespace {

void PutLe(std::vector<char>& bytes, std::size_t at, std::uint32_t value, unsigned size) {
    for (unsigned i = 0; i < size; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

std::string WritePicture(int width, int height) {
    const std::string file =
        (std::filesystem::temp_directory_path() /
         ("oledcoe-bench-" + std::to_string(::getpid()) + "-" + std::to_string(width) + ".bmp"))
            .string();
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    std::vector<char> bytes(54 + stride * static_cast<std::size_t>(height));
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutLe(bytes, 2, static_cast<std::uint32_t>(bytes.size()), 4);
    PutLe(bytes, 10, 54, 4);
    PutLe(bytes, 14, 40, 4);
    PutLe(bytes, 18, static_cast<std::uint32_t>(width), 4);
    PutLe(bytes, 22, static_cast<std::uint32_t>(height), 4);
    PutLe(bytes, 26, 1, 2);
    PutLe(bytes, 28, 24, 2);
    for (std::size_t i = 54; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 >> 3);
    std::ofstream(file, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
}

// The test pictures, written once into the temp folder and removed at exit (the names are never
// freed, so the exit handler can still read them).
const std::string& PicturePath(bool large = true) {
    static const std::string* const largePath = new std::string(WritePicture(4000, 3000));
    static const std::string* const smallPath = new std::string(WritePicture(128, 32));
    static const bool removeAtExit = std::atexit([] {
                                         std::filesystem::remove(*largePath);
                                         std::filesystem::remove(*smallPath);
                                     }) == 0;
    (void)removeAtExit;
    return large ? *largePath : *smallPath;
}

void PlainRead(benchmark::State& state) {
    const std::string& path = PicturePath();
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        std::vector<char> bytes(static_cast<std::size_t>(::lseek(fd, 0, SEEK_END)));
        ::pread(fd, bytes.data(), bytes.size(), 0);
        ::close(fd);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

void LoadBitmap(benchmark::State& state) {
    const std::string& path = PicturePath();
    for (auto _ : state) {
        auto graphic = LoadGraphicFromFile(path);
        benchmark::DoNotOptimize(graphic.get());
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

void LoadTopLeftFrame(benchmark::State& state) {
    const std::string& path = PicturePath(state.range(0) != 0);
    for (auto _ : state) {
        auto graphic = LoadGraphicFromFile(path, TLoadOptions{128, 32});
        benchmark::DoNotOptimize(graphic.get());
    }
}

}  // namespace

BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadBitmap)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadTopLeftFrame)->ArgName("large")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
