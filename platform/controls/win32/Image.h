#pragma once

#include <memory>
#include <string>

#include "platform/controls/win32/WinControl.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/readers/Picture.h"

// Shows a picture at its own size from the control's top-left corner, cut at the control's
// edge; an empty picture draws nothing, so the form shows through. Changes of the picture are
// repainted by the message loop, after the handler that made them has returned. Every picture
// pixel covers the same whole number of screen pixels at every dots per inch. A metafile is played
// by the system's own drawing of metafiles.
class TImage : public TWinControl {
public:
    explicit TImage(TObject* owner);
    ~TImage() override;

    TPicture& Picture() { return picture_; }

    // The drawing surface of the picture's bitmap. An empty picture first gets a white bitmap of
    // the control's size; a picture of another kind raises EInvalidOperation and is left as it is.
    TCanvas& Canvas();

    // Replaces the picture by the file's (or throws, leaving it as it was) and remembers the file,
    // so that whatever is made from the picture can be named after the file it came from.
    void LoadPictureFromFile(const std::string& path);
    // The path of the file the shown picture was loaded from; empty before the first load.
    const std::string& PictureFileName() const { return pictureFileName_; }

    // What a screen reader says of the image: its name tells what it shows (the window's text),
    // its description the file shown.
    void SetAccessibleName(const std::string& name);
    void SetAccessibleDescription(const std::string& description) { description_ = description; }

    std::intptr_t Message(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;

private:
    class TPlayedMetafile;
    void Paint();

    TPicture picture_;
    std::string pictureFileName_;
    std::string description_;
    std::unique_ptr<TPlayedMetafile> metafile_;  // the system's copy of a loaded metafile
};
