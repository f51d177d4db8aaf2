#pragma once

#include <string>

#include <QImage>
#include <QWidget>

#include "platform/graphics/Graphics.h"
#include "platform/graphics/readers/Picture.h"

// Shows a picture at its own size from the control's top-left corner, cut at the control's
// edge; an empty picture draws nothing, so the form shows through. Changes of the picture are
// repainted by the message loop, after the handler that made them has returned. Every picture
// pixel covers the same whole number of screen pixels, also at a fractional scale factor, and the
// part shown is the same at every scale. Screen readers see it as an image with a name and a
// description.
class TImage : public QWidget {
public:
    explicit TImage(QWidget* owner);

    // Where the control lies in its form's client area.
    void SetBounds(int left, int top, int width, int height) {
        setGeometry(left, top, width, height);
    }

    TPicture& Picture() { return picture_; }

    // The drawing surface of the picture's bitmap. An empty picture first gets a white bitmap of
    // the control's size; a picture of another kind raises EInvalidOperation and is left as it is.
    TCanvas& Canvas();

    // Replaces the picture by the file's (or throws, leaving it as it was) and remembers the file,
    // so that whatever is made from the picture can be named after the file it came from.
    void LoadPictureFromFile(const std::string& path);
    // The path of the file the shown picture was loaded from; empty before the first load.
    const std::string& PictureFileName() const { return pictureFileName_; }

    // What a screen reader says of the image: its name tells what it shows, its description the
    // file shown, which a load from a file sets.
    void SetAccessibleName(const std::string& name);
    void SetAccessibleDescription(const std::string& description);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TPicture picture_;
    std::string pictureFileName_;
    QImage shownMetafile_;  // the metafile as shown, drawn once per load
};

// The pixels as Qt draws them: a bitmap's top-left part of at most `limit`, an icon with its
// straight alpha.
QImage ImageOf(const TBitmap& bitmap, QSize limit);
QImage ImageOf(const TArgbImage& image);
