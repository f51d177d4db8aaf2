// The readers against their floors and peers on the same bytes, in one process, in interleaved
// rounds (a noisy neighbour slows both alike); prints one line a round of "ours peer" seconds,
// which bench/readers/run.sh turns into min / median / max ratios.
//
//   bench_readers gif FILE ROUNDS       every frame whole (ReadGif) against giflib's DGifSlurp
//   bench_readers gif-first FILE ROUNDS the first frame whole, streamed to a sink that adds its
//                                       pixels up (as --fit and a panel as large as the picture
//                                       read it), against DGifSlurp
//   bench_readers gif-panel FILE ROUNDS every frame's 128 x 32 panel (--frames) against DGifSlurp
//   bench_readers bmp-panel FILE ROUNDS a 1024 x 1024 panel of a bitmap under the white rule
//                                       against the file work: reading its rows and touching
//                                       every byte
//   bench_readers corner FILE ROUNDS    the 128 x 32 corner of a picture (its ink grid) against
//                                       the reader's whole decode of it
#include <gif_lib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>

#include "platform/graphics/ByteSource.h"
#include "platform/graphics/ImageSink.h"
#include "platform/graphics/readers/PictureKinds.h"
#include "platform/graphics/readers/Readers.h"
#include "platform/input/BitmapInk.h"
#include "platform/input/Input.h"

namespace {

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct TMemory {
    const std::vector<std::uint8_t>* bytes;
    std::size_t at = 0;
};

int FromMemory(GifFileType* gif, GifByteType* into, int count) {
    auto* memory = static_cast<TMemory*>(gif->UserData);
    const std::size_t given =
        std::min<std::size_t>(static_cast<std::size_t>(count), memory->bytes->size() - memory->at);
    std::memcpy(into, memory->bytes->data() + memory->at, given);
    memory->at += given;
    return static_cast<int>(given);
}

// giflib's own whole-file decode: every image's indices, no colours, no screen.
long Slurp(const std::vector<std::uint8_t>& bytes) {
    TMemory memory{&bytes};
    int error = 0;
    GifFileType* gif = DGifOpen(&memory, FromMemory, &error);
    if (!gif || DGifSlurp(gif) != GIF_OK) throw std::runtime_error("DGifSlurp failed");
    const long images = gif->ImageCount;
    DGifCloseFile(gif, &error);
    return images;
}

volatile long gSink = 0;

// Takes the window it is given and adds the pixels up, so that none is optimised away.
class TSumSink : public TImageSink {
public:
    explicit TSumSink(TImageWindow window) : window_(window) {}
    void Pixels(int, int, int, int count, const std::uint32_t* argb) override {
        for (int i = 0; i < count; ++i) sum += argb[i];
    }
    std::uint64_t sum = 0;

protected:
    TImageWindow Begin(int width, int height) override {
        return {0, 0, std::min(window_.right, width), std::min(window_.bottom, height)};
    }

private:
    TImageWindow window_;
};

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("can't open " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: bench_readers gif|gif-first|gif-panel|bmp-panel|corner FILE ROUNDS\n");
        return 2;
    }
    const std::string mode = argv[1], path = argv[2];
    const int rounds = std::atoi(argv[3]);
    try {
        std::function<void()> ours, peer;
        const std::vector<std::uint8_t> bytes = ReadBytes(path);
        TInkOptions byBrightness;
        byBrightness.threshold = 128;
        if (mode == "gif") {
            ours = [&] { gSink = gSink + static_cast<long>(ReadGif(bytes, true).size()); };
            peer = [&] { gSink = gSink + Slurp(bytes); };
        } else if (mode == "gif-first") {
            ours = [&] {
                TSumSink whole({0, 0, 1 << 30, 1 << 30});
                gSink = gSink + ReadGifInto(bytes, whole, false) + static_cast<long>(whole.sum);
            };
            peer = [&] { gSink = gSink + Slurp(bytes); };
        } else if (mode == "gif-panel") {
            ours = [&] {
                gSink =
                    gSink + static_cast<long>(InkGridsOf(path, {}, byBrightness, true, {}).size());
            };
            peer = [&] { gSink = gSink + Slurp(bytes); };
        } else if (mode == "bmp-panel") {
            const TPanelSize panel{1024, 1024};
            ours = [&] { gSink = gSink + WhiteRuleInkOf(path, panel, {}).grey; };
            // The rows the panel's region needs (with the one more row and column the reader
            // keeps), read from the file and every byte touched once.
            peer = [&] {
                TFileSource file(path);
                const auto head = file.View(0, 54);
                std::uint32_t offset = 0;
                std::int32_t width = 0, height = 0;
                std::memcpy(&offset, &head[10], 4);
                std::memcpy(&width, &head[18], 4);
                std::memcpy(&height, &head[22], 4);
                const std::uint64_t stride = (std::uint64_t(width) * 24 + 31) / 32 * 4;
                const auto rows =
                    static_cast<std::uint64_t>(std::min<std::int64_t>(height, panel.height + 1));
                const auto view = file.View(offset + (std::uint64_t(height) - rows) * stride,
                                            static_cast<std::size_t>(rows * stride));
                const std::uint64_t columns =
                    std::min<std::uint64_t>(std::uint64_t(width), std::uint64_t(panel.width) + 1) *
                    3;
                std::uint64_t sum = 0;
                for (std::uint64_t r = 0; r < rows; ++r)
                    for (std::uint64_t c = 0; c < columns; ++c) sum += view[r * stride + c];
                gSink = gSink + static_cast<long>(sum);
            };
        } else if (mode == "corner") {
            const TPictureReader* reader = ReaderForSignature(bytes);
            if (!reader) throw std::runtime_error("not a picture");
            constexpr std::uint64_t kAnySize = std::uint64_t{1} << 40;
            ours = [&] {
                gSink = gSink + static_cast<long>(
                                    InkGridsOf(path, {}, byBrightness, false, {}, kAnySize).size());
            };
            peer = [&] {
                TSumSink whole({0, 0, 1 << 30, 1 << 30});
                whole.maxPixels = kAnySize;
                TMemorySource source(bytes);
                reader->stream(source, {}, whole);
                gSink = gSink + static_cast<long>(whole.sum);
            };
        } else {
            std::fprintf(stderr, "bench_readers: unknown mode %s\n", mode.c_str());
            return 2;
        }
        ours(), peer();  // warm the caches and the file's pages
        for (int round = 0; round < rounds; ++round) {
            double a = 0, b = 0;
            if (round % 2 == 0) {
                a = Seconds(ours), b = Seconds(peer);
            } else {
                b = Seconds(peer), a = Seconds(ours);
            }
            std::printf("%.6f %.6f\n", a, b);
        }
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_readers: %s\n", error.what());
        return 1;
    }
}
