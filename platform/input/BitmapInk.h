#pragma once

#include <string>

#include "core/InkGrid.h"
#include "platform/graphics/Graphics.h"
#include "platform/input/Input.h"

// A bitmap file's panel region under the window's white rule, read without making a colour of any
// pixel of an indexed bitmap: each palette entry is judged once. Gives the same grid as decoding
// the colours, compositing the region and applying the rule.
struct TBitmapInk {
    TInkGrid grid;         // inverted when the options ask
    int pictureWidth = 0;  // of what was read: the region and a pixel more each way at most
    int pictureHeight = 0;
    long grey = 0;              // region pixels neither white nor black
    bool pastTheEdges = false;  // some region pixels lie beyond the picture
};

// The top-left part of a bitmap that a region at the options' offset needs, and a pixel more each
// way, to tell a cropped picture from one that just fits.
TLoadOptions RegionToKeep(TPanelSize panel, const TInkOptions& options);

// Only for the white rule without --fit. Failures are those of reading the bitmap in the window.
TBitmapInk WhiteRuleInkOf(const std::string& path, TPanelSize panel, const TInkOptions& options);
