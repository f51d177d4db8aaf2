#pragma once

#include <string>
#include <vector>

// The folder where make_pictures.py (Python with Pillow) has written its pictures and their
// expected ink grids; written once a process, removed at its end.
const std::string& PillowPicturesFolder();

// The names make_pictures.py lists in pictures.txt.
std::vector<std::string> PillowPictureNames();
