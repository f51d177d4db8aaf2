// The window's kinds under the window's rule only, until the full input stage is built.
#include <memory>

#include "cli/Input.h"
#include "core/Exception.h"
#include "core/MonoFrame.h"
#include "platform/graphics/Picture.h"

// Gives a single grid of exactly the panel's size, in which a pixel is ink when InkOf returns
// anything but zero.
std::vector<TInkGrid> InkGridsOf(const std::string& picturePath, TPanelSize panel,
                                 const TInkOptions&, bool, const TWarn&) {
    const TLoadOptions onlyThePanel{panel.width, panel.height};
    const std::unique_ptr<TGraphic> graphic = LoadGraphicFromFile(picturePath, onlyThePanel);
    // The cast gives null for a graphic of another kind, which is refused before a pixel is read.
    // The bitmap still belongs to `graphic`.
    auto* bitmap = dynamic_cast<TBitmap*>(graphic.get());
    if (!bitmap) ThrowInvalidOperation(kCanvasNeedsBitmapMessage);
    TInkGrid grid(panel.width, panel.height);
    for (int y = 0; y < panel.height; ++y)
        for (int x = 0; x < panel.width; ++x) grid.Set(x, y, InkOf(bitmap->Pixel(x, y)) != 0);
    return {grid};
}
