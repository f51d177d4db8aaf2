#pragma once

#include <functional>
#include <string>

#include <QMargins>
#include <QRect>
#include <QWidget>

class QMimeData;

#include "core/Colour.h"
#include "platform/controls/Controls.h"
#include "platform/controls/SystemColours.h"

// A handler of a file dropped onto a form: given the form and the file's path bytes.
using TDropFileEvent = std::function<void(TObject* sender, const std::string& path)>;

// A top-level window. Left, Top, Width and Height are its outer bounds, frame and title bar
// included, as soon as the window manager tells the frame; the controls are placed in client
// coordinates and stay where they are when the window is resized. A window that would not lie
// wholly on a screen at its bounds (a high scale factor makes the screen smaller) opens moved the
// least distance that puts it there.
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
    // A system colour makes the background follow the desktop's palette.
    void SetColor(TColor colour);
    // The keyboard's Tab takes the focus from `first` to `second`.
    void SetTabOrder(QWidget* first, QWidget* second) { setTabOrder(first, second); }

    // Runs once the drop of a single file has ended, as a message-loop handler does; drops of
    // several files, folders or anything else are refused. Drops are refused while it is unset.
    TDropFileEvent OnDropFile;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QMargins FrameMargins() const;
    // The client size that makes the outer size the layout's, within the frame last applied.
    QSize FittedClientSize() const;
    void ApplyBounds();
    bool TakesDrop(const QMimeData* dragged) const;

    QRect bounds_;
    QMargins appliedMargins_;
    bool boundsSet_ = false;
};
