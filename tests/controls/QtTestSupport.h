#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QImage>
#include <QMessageBox>
#include <QMimeData>
#include <QRect>
#include <QWidget>

#include "core/Colour.h"
#include "platform/controls/Application.h"

// The one application object of a test process, started on the platform the environment names
// (offscreen in CTest). Message boxes are recorded and dismissed instead of run.
TApplication& TestApplication();

struct TShownBox {
    std::string text;
    std::string title;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    std::string okText;  // the caption of its OK button
};
// The boxes shown since the last call, which also forgets them.
std::vector<TShownBox> TakeShownBoxes();

// What the window shows in `area` (client coordinates of its top-level window), as 0x00BBGGRR.
QImage Seen(QWidget* window, QRect area);
TColor SeenColour(const QImage& image, int x, int y);

// Drags `data` onto the window and drops it as a person would, then runs the message loop once as
// it runs after a real drop; true when the window took the drop.
bool DropOnto(QWidget* window, QMimeData& data);
// What a file manager drags for files given as path bytes.
void PutUriList(QMimeData& data, const std::vector<std::string>& paths);

// A 24-bit bottom-up Windows bitmap of the given size and colours.
std::vector<std::uint8_t> BitmapFile(int width, int height,
                                     const std::function<TColor(int x, int y)>& colourAt);
