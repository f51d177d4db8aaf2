/*
 * Runs a C decoder against a C++ image sink and turns its outcome into exceptions. DecodeInto
 * hands the decoder two callbacks and a TSinkCall as their owner; Begin and Pixels forward to the
 * sink, and park what it throws there until the decoder has returned. DecodedImage does the same
 * with a sink that keeps the whole picture.
 */
#include "platform/graphics/DecodedImage.h"

#include <bit>
#include <new>

#include "core/Exception.h"

namespace {

static_assert(std::endian::native == std::endian::little,
              "the decoders write 0xAARRGGBB as B, G, R, A bytes");

struct TSinkCall {
    TImageSink& sink;
    TSinkFault fault;
    int width = 0, height = 0;  // the image's, once begun
};

// No exception may cross the C decoder: one is kept, and the decoder told to stop.
int Begin(void* owner, int width, int height, int window[4]) noexcept {
    auto* call = static_cast<TSinkCall*>(owner);
    try {
        // Stored before Open, which may throw, and needed after the decode by the error for a
        // picture above the budget.
        call->width = width, call->height = height;
        const TImageWindow part = call->sink.Open(width, height);
        window[0] = part.left, window[1] = part.top, window[2] = part.right,
        window[3] = part.bottom;
        return 1;
    } catch (...) {
        call->fault.fault = std::current_exception();
        return 0;
    }
}

int Pixels(void* owner, int y, int firstX, int stepX, int count,
           const unsigned char* bgra) noexcept {
    auto* call = static_cast<TSinkCall*>(owner);
    try {
        call->sink.Pixels(y, firstX, stepX, count, reinterpret_cast<const std::uint32_t*>(bgra));
        return 1;
    } catch (...) {
        call->fault.fault = std::current_exception();
        return 0;
    }
}

}  // namespace

void DecodeInto(std::span<const std::uint8_t> bytes, TCDecoder decode, TImageSink& sink,
                TMessage badMessage) {
    TSinkCall call{sink, {}, 0, 0};
    TDecodeTarget target{Begin, Pixels, &call, 0, {}, sink.maxPixels, 0, 0};
    const int decoded = decode(bytes.data(), bytes.size(), &target);
    // Comes before the result is looked at: a sink that threw also makes the decoder stop, which
    // would otherwise pass for a bad file.
    call.fault.RaiseIfAny();
    if (target.aboveBudget)
        ThrowHeldAboveBudget(call.width, call.height, target.heldBytes,
                             OLED_HELD_BYTES_PER_BUDGET_PIXEL, sink.maxPixels);
    if (!decoded) {
        if (target.outOfMemory) throw EOutOfMemory();
        ThrowInvalidGraphic(badMessage, target.reason);
    }
    // Reached only after a full decode, so a sink never gets End for a picture that failed.
    sink.End();
}

TArgbImage DecodedImage(std::span<const std::uint8_t> bytes, TCDecoder decode,
                        TMessage badMessage) {
    TWholeImageSink sink;
    try {
        DecodeInto(bytes, decode, sink, badMessage);
    } catch (const EOutOfMemory&) {
        ThrowInvalidGraphic(badMessage, N_("out of memory"));
    } catch (const std::bad_alloc&) {
        ThrowInvalidGraphic(badMessage, N_("out of memory"));
    }
    // A member isn't moved implicitly on return; without std::move the pixels would be copied.
    return std::move(sink.image);
}
