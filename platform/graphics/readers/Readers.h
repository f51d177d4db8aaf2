#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/graphics/DecodedImage.h"
#include "platform/graphics/Graphics.h"

// The readers of the kinds the window doesn't take (ReadPng is the graphics room's, which icons
// share). Each checks the kind's
// signature and raises EInvalidGraphic with its message (and a reason) for a file that is not of
// its kind, is damaged or ends early.

TArgbImage ReadJpeg(std::span<const std::uint8_t> bytes);
// The same, streamed into the sink: only the window's columns are decoded, and its rows (those
// above it are decoded to reach it; below it, only the end marker's place is checked).
void ReadJpegInto(std::span<const std::uint8_t> bytes, TImageSink& sink);

// The first frame, or every frame when allFrames, each as the animation shows it at that point:
// the frames drawn one over the other on the logical screen by their disposal methods, on a
// transparent ground. The file's blocks are walked to its trailer either way; an image's rows
// below the part read are not decoded.
std::vector<TArgbImage> ReadGif(std::span<const std::uint8_t> bytes, bool allFrames);
// The same into the sink, one image a frame (Open, pixels, End), keeping only the screen's part
// the sink reads; returns the number of images in the file.
int ReadGifInto(std::span<const std::uint8_t> bytes, TImageSink& sink, bool allFrames);

// An animated PNG's frame count (0 for a PNG that is no animation); nothing is decoded.
int ApngFrameCount(std::span<const std::uint8_t> bytes);
// Every frame of an animated PNG into the sink, each as the animation shows it at that point (the
// frames laid one over the other by their blend and disposal on a transparent ground), keeping
// only the part the sink reads; returns the number of frames, or 0 (nothing read) for a PNG that
// is no animation.
int ReadApngInto(std::span<const std::uint8_t> bytes, TImageSink& sink);

// The EXIF orientation (1 to 8) a JPEG's first bytes declare, 1 when they declare none or a value
// out of range. Nothing is decoded.
int JpegOrientation(std::span<const std::uint8_t> head);
