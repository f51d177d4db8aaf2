/*
 * Samples the colours unturned, then turns the finished mono frame.
 */
#include "core/Conversion.h"

TMonoFrame ConvertedFrame(const TMonoFrame::TColourSource& colourAt) {
    return TMonoFrame::FromColours(colourAt).Turned();
}
