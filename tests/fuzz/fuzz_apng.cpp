// The animated PNG reader (frames laid over each other on the screen, on libpng) on arbitrary
// bytes, through a sink that reads a panel-sized window as the conversion does. Only the reader's
// own exceptions may leave it; a pixel outside the image opened, an image without its end or a
// frame count that differs from the images shown is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/Exception.h"
#include "platform/graphics/ImageSink.h"
#include "platform/graphics/readers/Readers.h"

namespace {

class TCheckingSink : public TImageSink {
public:
    int opened = 0;
    int ended = 0;

    void Pixels(int y, int firstX, int stepX, int count, const std::uint32_t*) override {
        const long last = firstX + static_cast<long>(stepX) * (count - 1);
        if (opened != ended + 1 || y < 0 || y >= height_ || firstX < 0 || stepX < 1 || count < 1 ||
            last >= width_)
            std::abort();
    }
    void End() override {
        if (opened != ended + 1) std::abort();
        ++ended;
    }

protected:
    TImageWindow Begin(int width, int height) override {
        if (opened != ended || width < 1 || height < 1) std::abort();
        ++opened;
        width_ = width;
        height_ = height;
        return {0, 0, width < 128 ? width : 128, height < 64 ? height : 64};
    }

private:
    int width_ = 0;
    int height_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    try {
        ApngFrameCount(bytes);
    } catch (const Exception&) {
    }
    TCheckingSink sink;
    sink.maxPixels = std::uint64_t{1} << 22;  // as a conversion's budget, kept small for speed
    try {
        const int frames = ReadApngInto(bytes, sink);
        if (frames != sink.ended || sink.opened != sink.ended) std::abort();
    } catch (const Exception&) {
    }
    return 0;
}
