#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/Colour.h"
#include "core/MonoFrame.h"
#include "core/ink/ArgbImage.h"

class TByteSource;

// Memory for pixels. A large block is placed so that the system can back it with huge pages:
// the first write of a large decode would otherwise spend much of its time in page faults.
void* AllocatePixelMemory(std::size_t bytes);
void FreePixelMemory(void* block, std::size_t bytes) noexcept;

// Leaves new elements uninitialised: a decoder writes every pixel, so zero-filling first would
// only cost time.
template <class T>
struct TUninitialisedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = TUninitialisedAllocator<U>;
    };
    TUninitialisedAllocator() = default;
    template <class U>
    TUninitialisedAllocator(const TUninitialisedAllocator<U>&) noexcept {}
    T* allocate(std::size_t count) {
        if (count > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
        return static_cast<T*>(AllocatePixelMemory(count * sizeof(T)));
    }
    void deallocate(T* block, std::size_t count) noexcept {
        FreePixelMemory(block, count * sizeof(T));
    }
    template <class U>
    void construct(U* place) noexcept {
        ::new (static_cast<void*>(place)) U;
    }
    template <class U, class... TArgs>
    void construct(U* place, TArgs&&... args) {
        ::new (static_cast<void*>(place)) U(std::forward<TArgs>(args)...);
    }
};

// Pixels as 0x00BBGGRR, rows top to bottom.
using TColourBuffer = std::vector<TColor, TUninitialisedAllocator<TColor>>;

// How much of a picture a caller needs. A reader may decode only the top-left keepWidth x
// keepHeight pixels; it still checks the whole file against its header.
struct TLoadOptions {
    int keepWidth = INT_MAX;
    int keepHeight = INT_MAX;
};

// A picture of one kind. Loading replaces the content only when the whole file was read well.
class TGraphic {
public:
    virtual ~TGraphic() = default;
    TGraphic() = default;
    TGraphic(const TGraphic&) = delete;
    TGraphic& operator=(const TGraphic&) = delete;

    virtual int Width() const = 0;
    virtual int Height() const = 0;

    // Reads a whole file's bytes by the format. Throws EReadError when the file ends inside a
    // fixed-size header and EInvalidGraphic with the format's message for bad content; the
    // graphic is then unchanged.
    virtual void LoadFromBytes(std::span<const std::uint8_t> bytes,
                               const TLoadOptions& options = {}) = 0;
    // The same from bytes read by position; a source cut short ends in EReadError. Reads the
    // whole source and loads it from its bytes unless the format can read less.
    virtual void LoadFromSource(TByteSource& source, const TLoadOptions& options = {});

    // Called after every change of the content (a load, a pixel write).
    void SetOnChange(std::function<void()> handler) { onChange_ = std::move(handler); }

protected:
    void Changed() {
        if (onChange_) onChange_();
    }

private:
    std::function<void()> onChange_;
};

class TBitmap;

// Pixel access to a bitmap.
class TCanvas {
public:
    // The colour of the point, as stored; kInvalidColour for a point outside the bitmap.
    TColor GetPixel(int x, int y) const;
    // Sets the point (a point outside the bitmap is ignored) and notifies the bitmap's change.
    void SetPixel(int x, int y, TColor colour);

    // The canvas's pixel read as a frame's colour source; the canvas must outlive it.
    TMonoFrame::TColourSource Colours() const {
        return [this](int x, int y) { return GetPixel(x, y); };
    }

private:
    friend class TBitmap;
    explicit TCanvas(TBitmap& bitmap) : bitmap_(bitmap) {}
    TBitmap& bitmap_;
};

// Pixels as 0x00BBGGRR, rows top to bottom.
class TBitmap : public TGraphic {
public:
    TBitmap() : canvas_(*this) {}
    // A width x height bitmap filled with one colour.
    TBitmap(int width, int height, TColor fill = clWhite);

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void LoadFromBytes(std::span<const std::uint8_t> bytes,
                       const TLoadOptions& options = {}) override;
    // Reads only the header and the rows it keeps, besides checking the rest against the header.
    void LoadFromSource(TByteSource& source, const TLoadOptions& options = {}) override;

    TCanvas& Canvas() { return canvas_; }
    const TCanvas& Canvas() const { return canvas_; }
    TColor Pixel(int x, int y) const {
        return x >= 0 && y >= 0 && x < width_ && y < height_
                   ? pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                             static_cast<std::size_t>(x)]
                   : kInvalidColour;
    }
    const TColourBuffer& Pixels() const { return pixels_; }

    // Takes decoded pixels (width * height of them) as the content.
    void Assign(int width, int height, TColourBuffer pixels);

private:
    friend class TCanvas;
    int width_ = 0;
    int height_ = 0;
    TColourBuffer pixels_;
    TCanvas canvas_;
};

// A Windows icon; shows one of the file's images.
class TIcon : public TGraphic {
public:
    int Width() const override { return image_.width; }
    int Height() const override { return image_.height; }
    void LoadFromBytes(std::span<const std::uint8_t> bytes,
                       const TLoadOptions& options = {}) override;
    // The image shown, with its transparency.
    const TArgbImage& Image() const { return image_; }

private:
    TArgbImage image_;
};

struct TMetaDisplayList;

// A placeable Windows metafile or an enhanced metafile, kept as what is needed to draw it.
class TMetafile : public TGraphic {
public:
    TMetafile();
    ~TMetafile() override;
    int Width() const override;
    int Height() const override;
    void LoadFromBytes(std::span<const std::uint8_t> bytes,
                       const TLoadOptions& options = {}) override;
    bool Enhanced() const { return enhanced_; }
    const TMetaDisplayList& DisplayList() const { return *list_; }

private:
    std::unique_ptr<TMetaDisplayList> list_;
    bool enhanced_ = false;
};
