#pragma once

#include <optional>
#include <string>

#include "core/MonoFrame.h"

// The steps of one conversion, as the window's convert command takes them, and of reading a COE
// file back. Failures are exceptions of the Exception family with the text the user is owed.

// Loads the picture and reads its top-left 128 x 32 pixels into a frame by the white rule, then
// turns it. A picture that is not a bitmap (an icon, a metafile) is refused as the window refuses
// it; a file that can't be read raises its loader's exception.
TMonoFrame TurnedFrameOf(const std::string& picturePath);

// Where the COE of a picture goes: the given output, or beside the picture under its name.
// Refuses an output that is the picture file itself.
std::string OutputPathOf(const std::string& picturePath, const std::optional<std::string>& output);

// The text of a COE file, or of standard input for "-". Refuses files too large to be a COE of
// this display, so a wrong argument can't make us read gigabytes.
std::string ReadCoeFile(const std::string& path);
