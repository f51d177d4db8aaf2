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

// Holds no graphic or exactly one, which it owns.
class TPicture {
public:
    TPicture() = default;
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    // Replaces the graphic by the file's; on failure the previous graphic stays.
    void LoadFromFile(const std::string& path);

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
