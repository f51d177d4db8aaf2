#pragma once

#include <string>

#include <QMargins>
#include <QRect>
#include <QWidget>

#include "core/Colour.h"

// The face colour of buttons and dialogs, which forms take as their background.
inline constexpr TColor clBtnFace = 0x00F0F0F0;

// A top-level window. Left, Top, Width and Height are its outer bounds, frame and title bar
// included, as soon as the window manager tells the frame; the controls are placed in client
// coordinates and stay where they are when the window is resized.
class TForm : public QWidget {
public:
    explicit TForm(QWidget* owner = nullptr);

    std::string Caption() const;
    void SetCaption(const std::string& text);

    int Left() const { return frameGeometry().x(); }
    int Top() const { return frameGeometry().y(); }
    int Width() const { return frameGeometry().width(); }
    int Height() const { return frameGeometry().height(); }
    void SetBounds(int left, int top, int width, int height);

    // The layout's font: a family name and the character height in pixels.
    void SetFont(const char* family, int pixelHeight);
    void SetColor(TColor colour);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QMargins FrameMargins() const;
    // The client size that makes the outer size the layout's, within the frame last applied.
    QSize FittedClientSize() const;
    void ApplyBounds();

    QRect bounds_;
    QMargins appliedMargins_;
    bool boundsSet_ = false;
};
