/*
 * Runs the picture script into one temporary folder, once a process, and reads the list of names
 * back from it. Asking for the names makes the folder if it isn't there yet.
 */
#include "tests/cli/PillowPictures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>

#include "tests/fixtures/TestSupport.h"

const std::string& PillowPicturesFolder() {
    static const std::unique_ptr<TTempDir> folder = [] {
        auto made = std::make_unique<TTempDir>();
        const std::string command = std::string(OLED_SYSTEM_PYTHON) + " " + OLED_PICTURE_SCRIPT +
                                    " '" + made->Path().string() + "'";
        // EXPECT_EQ doesn't stop here, so the folder is still returned after a script that failed.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return made;
    }();
    static const std::string path = folder->Path().string();
    return path;
}

std::vector<std::string> PillowPictureNames() {
    std::istringstream list(ReadText(PillowPicturesFolder() + "/pictures.txt"));
    std::vector<std::string> names;
    for (std::string name; std::getline(list, name);)
        if (!name.empty()) names.push_back(name);
    return names;
}
