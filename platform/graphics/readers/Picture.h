#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/Graphics.h"

// Reads a picture file by its extension ("bmp", "ico", "emf", "wmf", case ignored). Throws
// EInvalidGraphic for an unknown extension (before the file is opened), EFOpenError when the
// file can't be opened, and the reader's exception for bad content.
std::unique_ptr<TGraphic> LoadGraphicFromFile(const std::string& path,
                                              const TLoadOptions& options = {});

class TByteSource;

// Loads the graphic from bytes read by position (the file that LoadGraphicFromFile opened, or a
// stand-in for one). Memory that can't be had for the content ends in EInvalidGraphic with the
// kind's message, never in std::bad_alloc; a source cut short ends in EReadError.
void LoadGraphicFromSource(TGraphic& graphic, TByteSource& source,
                           const TLoadOptions& options = {});

// Holds no graphic or exactly one, which it owns.
class TPicture {
public:
    TPicture() = default;
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    // Replaces the graphic by the file's; on failure the previous graphic stays. A caller that
    // shows only the top-left of a bitmap says so in `options`, and only that much is kept.
    void LoadFromFile(const std::string& path, const TLoadOptions& options = {});

    TGraphic* Graphic() const { return graphic_.get(); }
    TBitmap* Bitmap() const { return dynamic_cast<TBitmap*>(graphic_.get()); }
    bool Empty() const { return graphic_ == nullptr; }
    void SetGraphic(std::unique_ptr<TGraphic> graphic);

    // Called whenever the graphic is replaced or changes.
    void SetOnChange(std::function<void()> handler);

private:
    void Changed() {
        if (onChange_) onChange_();
    }

    std::unique_ptr<TGraphic> graphic_;
    std::function<void()> onChange_;
};
