// The window's peak memory after loading a picture that declares far more pixels than it shows,
// against the same window that loads nothing: a 1 MiB RLE8 bitmap of 16384 x 16384 and a 32 MiB
// 1-bpp bitmap of 32768 x 8192. The window shows their top-left 128 x 32; the goal is at most
// 32 MB above the bare window. Each measurement runs in a fresh process of this program.
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/controls/Image.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

// Writes the low `size` bytes of the value, lowest byte first, as BMP headers need on a host of
// either byte order: Put(file, 28, 8, 2) stores 08 00. The vector must already reach at + size,
// since nothing here grows it.
void Put(TBytes& bytes, std::size_t at, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

TBytes Bitmap(int width, int height, std::uint16_t bitCount, std::uint32_t compression,
              const TBytes& pixels) {
    // Four bytes for each of the 2^bitCount colours: 8 bytes at 1 bpp, 1024 at 8 bpp.
    const std::size_t palette = std::size_t{4} << bitCount;
    TBytes file(14 + 40 + palette, 0);
    file[0] = 'B';
    file[1] = 'M';
    // The pixels are not appended yet, so the size here is their offset: 62 at 1 bpp, 1078 at 8
    // bpp.
    Put(file, 10, static_cast<std::uint32_t>(file.size()), 4);
    Put(file, 14, 40, 4);
    Put(file, 18, static_cast<std::uint32_t>(width), 4);
    Put(file, 22, static_cast<std::uint32_t>(height), 4);
    Put(file, 26, 1, 2);
    Put(file, 28, bitCount, 2);
    Put(file, 30, compression, 4);
    Put(file, 34, static_cast<std::uint32_t>(pixels.size()), 4);
    // Entry 0 stays black and the others turn white; the fourth byte of each entry stays zero.
    for (std::size_t i = 4; i < palette; i += 4) Put(file, 54 + i, 0xFFFFFF, 3);
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

TBytes LargeRle() {
    TBytes stream;
    for (int y = 0; y < 16384; ++y) {
        // 32 runs of 255 cover 8160 of the 16384 pixels, and the end-of-line code skips the rest.
        // A row thus takes 66 bytes, and the whole stream about 1 MiB.
        for (int run = 0; run < 32; ++run)
            stream.insert(stream.end(), {255, std::uint8_t(run % 3)});
        stream.insert(stream.end(), {0, 0});
    }
    // Turns the last end-of-line code (0, 0) into end-of-bitmap (0, 1).
    stream.back() = 1;
    return Bitmap(16384, 16384, 8, 1, stream);
}

TBytes LargeMono() {
    // 32768 pixels at 1 bpp take 4096 bytes, already a multiple of four, so rows need no padding.
    TBytes pixels(std::size_t{4096} * 8192);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 37);
    return Bitmap(32768, 8192, 1, 0, pixels);
}

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // A high-water mark that never falls within a process, so two loads in one process could not
    // be told apart.
    return usage.ru_maxrss;
}

// One measurement: the window, an image control of 128 x 32, and the load (none for "bare").
int Measure(int argc, char** argv, const std::string& picture) {
    // Must come before the QApplication, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QWidget window;
    window.resize(274, 196);
    auto* image = new TImage(&window);
    image->setGeometry(16, 8, 128, 32);
    window.show();
    QApplication::processEvents();
    if (!picture.empty()) image->LoadPictureFromFile(picture);
    // Lets the repaint after the load run, so that its memory counts too.
    QApplication::processEvents();
    std::printf("%ld\n", PeakKilobytes());
    return 0;
}

long PeakOf(const std::string& self, const std::string& picture) {
    // An empty picture still arrives as an argument (''), so the child sees argc 3 and loads
    // nothing.
    const std::string command = "'" + self + "' --measure '" + picture + "'";
    FILE* child = ::popen(command.c_str(), "r");
    long kilobytes = -1;
    if (child && std::fscanf(child, "%ld", &kilobytes) != 1) kilobytes = -1;
    if (child) ::pclose(child);
    return kilobytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--measure") return Measure(argc, argv, argv[2]);
    if (argc == 2 && std::string(argv[1]) == "--measure") return Measure(argc, argv, "");

    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("oledcoe-memory-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const struct {
        const char* name;
        TBytes bytes;
    } pictures[] = {{"rle8-16384x16384.bmp", LargeRle()}, {"mono-32768x8192.bmp", LargeMono()}};

    // Resolved here because in the shell that popen starts, /proc/self/exe would name the shell.
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    const long bare = PeakOf(self, "");
    std::printf("bare window: %.1f MB peak\n", static_cast<double>(bare) / 1024.0);
    bool within = bare > 0;
    for (const auto& picture : pictures) {
        const std::string path = (dir / picture.name).string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the child opens it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(picture.bytes.data()),
                   static_cast<std::streamsize>(picture.bytes.size()));
        const long loaded = PeakOf(self, path);
        const double extra = static_cast<double>(loaded - bare) / 1024.0;
        std::printf("%-22s (%5.1f MiB file): %.1f MB peak, %+.1f MB over the bare window\n",
                    picture.name, static_cast<double>(picture.bytes.size()) / 1048576.0,
                    static_cast<double>(loaded) / 1024.0, extra);
        // A failed child gives -1, whose negative extra would pass the limit, hence the separate
        // test of loaded.
        within = within && loaded > 0 && extra <= 32;
    }
    std::filesystem::remove_all(dir);
    std::printf("%s\n", within ? "within 32 MB of the bare window" : "over the 32 MB goal");
    return within ? 0 : 1;
}
