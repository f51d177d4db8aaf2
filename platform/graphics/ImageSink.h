#pragma once

#include <cstdint>
#include <exception>
#include <limits>

#include "core/ink/ArgbImage.h"

// The part of an image a sink reads: columns [left, right), rows [top, bottom).
struct TImageWindow {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return left >= right || top >= bottom; }
};

// Where a reader streams an image's pixels, so that no reader holds a whole picture: the sink
// keeps what its caller needs (a panel-sized region, a fitted panel) and nothing more.
class TImageSink {
public:
    virtual ~TImageSink() = default;

    // The most pixels an image may have; a larger one is refused before any pixel is decoded.
    std::uint64_t maxPixels = std::numeric_limits<std::uint64_t>::max();
    // How long the image being opened shows in an animation, in milliseconds, as its reader sets
    // it before Open (a GIF's graphic control, an APNG frame's control); 0 where the kind has
    // none.
    int delay = 0;
    // The most frames an animation read whole may have; the next one is refused before it is
    // decoded.
    int maxFrames = std::numeric_limits<int>::max();
    // Whether the sink takes the frames after an animation's first as their changes only
    // (Changed), rather than every pixel of its window again.
    virtual bool TakesChanges() const { return false; }
    // Set by the reader before Open: the image being opened comes as its changes to the last
    // one, which the sink keeps (only ever for a sink that TakesChanges).
    bool changesOnly = false;

    // Checks an image of width x height (one frame of an animation) against the budget and
    // begins it; returns the part the sink reads. Readers call this, never Begin.
    TImageWindow Open(int width, int height);

    // Pixels of row y at the columns firstX, firstX + stepX, ... (count of them), 0xAARRGGBB
    // straight alpha. Rows come in any order, each pixel once; those outside the window may be
    // left out.
    virtual void Pixels(int y, int firstX, int stepX, int count, const std::uint32_t* argb) = 0;
    // The image is complete: every pixel of it has come.
    virtual void End() {}
    // For a sink that TakesChanges, in a frame after the first: row y's count pixels from firstX
    // were `before` in the last frame and are `after` in this one. The pixels not given are as
    // they were.
    virtual void Changed(int y, int firstX, int count, const std::uint32_t* before,
                         const std::uint32_t* after) {
        (void)before;
        Pixels(y, firstX, 1, count, after);
    }

protected:
    virtual TImageWindow Begin(int width, int height) = 0;
};

// Refuses an image of width x height above the budget of maxPixels, with a message that names
// the option that raises it.
[[noreturn]] void ThrowAboveBudget(int width, int height, std::uint64_t maxPixels);
// Refuses the frame after the maxFrames an animation may have, with a message that names the
// option that raises it.
[[noreturn]] void ThrowTooManyFrames(int maxFrames);
// Refuses a picture whose decoding would hold `held` bytes, more than `bytesPerPixel` a pixel of
// the budget: the message names that memory, the budget's and the budget that reads it.
[[noreturn]] void ThrowHeldAboveBudget(int width, int height, std::uint64_t held,
                                       std::uint64_t bytesPerPixel, std::uint64_t maxPixels);

// Collects the whole image (icons' PNG entries, tests, the fuzz targets).
class TWholeImageSink : public TImageSink {
public:
    void Pixels(int y, int firstX, int stepX, int count, const std::uint32_t* argb) override;
    void End() override;
    TArgbImage image;

protected:
    TImageWindow Begin(int width, int height) override;
};

// Carries an exception of a sink across a C decoder, which must never see one: the C side sees
// a failure, and the C++ side raises the exception again once the decoder has returned.
struct TSinkFault {
    std::exception_ptr fault;
    void RaiseIfAny() const {
        if (fault) std::rethrow_exception(fault);
    }
};
