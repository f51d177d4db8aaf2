#pragma once

#include "core/MonoFrame.h"

// The one conversion of a picture, shared by the window and the command line: the source's
// top-left 128 x 32 colours by the white rule, turned by half a turn, ready for BandBytes().
TMonoFrame ConvertedFrame(const TMonoFrame::TColourSource& colourAt);
