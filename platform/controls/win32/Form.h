#pragma once

#include <functional>
#include <string>

#include "core/Colour.h"
#include "platform/controls/win32/Controls.h"
#include "platform/controls/win32/SystemColours.h"
#include "platform/controls/win32/WinControl.h"

struct HFONT__;
using TFontHandle = HFONT__*;

// A handler of a file dropped onto a form: given the form and the file's path bytes.
using TDropFileEvent = std::function<void(TObject* sender, const std::string& path)>;

// A top-level window: resizable, with system menu, minimise and maximise boxes. Left, Top, Width
// and Height are its outer bounds, frame and title bar included, in the layout's pixels; on a
// screen of other than 96 dpi the window and its controls are laid out larger by the screen's
// dots per inch, and again when it moves to a screen of other dots. The controls stay where they
// are when the window is resized. A window that would not lie wholly on the screen's work area
// opens moved the least distance that puts it there.
class TForm : public TWinControl {
public:
    explicit TForm(TObject* owner = nullptr);
    ~TForm() override;

    std::string Caption() const;
    void SetCaption(const std::string& text);

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetBounds(int left, int top, int width, int height);

    // The layout's font: a family name and the character height in pixels. A family the system
    // doesn't have gives way to the desktop's own font for dialogs, at that height.
    void SetFont(const char* family, int pixelHeight);
    void SetColor(TColor colour);
    TColor Color() const { return colour_; }
    // The keyboard's Tab takes the focus from `first` to `second`.
    void SetTabOrder(TWinControl* first, TWinControl* second);

    // Runs once the drop of a single file has ended, as a message-loop handler does; drops of
    // several files or of a folder are refused. Drops are refused while it is unset.
    TDropFileEvent OnDropFile;

    TFontHandle FontHandle() const { return font_; }
    int FormDpi() const { return dpi_; }
    // Shows the window at its bounds, the first control in tab order focused.
    void Show();

    void ApplyDpi(int dpi) override;
    std::intptr_t Message(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;

private:
    void ApplyToControls();
    void MakeFont();
    void DropFiles(std::uintptr_t drop);

    int outerLeft_ = 0, outerTop_ = 0, outerWidth_ = 0, outerHeight_ = 0;
    int dpi_ = kLayoutDpi;
    std::string fontFamily_;
    int fontHeight_ = 0;
    TFontHandle font_ = nullptr;
    TColor colour_ = clBtnFace;
    TWindowHandle focused_ = nullptr;  // the control to focus again when the window is activated
};
