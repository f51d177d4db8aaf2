#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/InkGrid.h"

// What one oled2coe command line gives: the file it would write (its bytes and name), or the
// text it would print; its warnings; or its refusal with the engine's error id and message.
struct TWebResult {
    bool ok = false;
    std::string output;
    std::string name;
    std::vector<std::string> warnings;
    std::vector<std::uint8_t> memory;  // the memory's bytes, frame after frame
    std::vector<TInkGrid> frames;      // the memory's frames as the panel lights them
    // With --preview-png: that picture's pixels, RGB row after row.
    std::vector<std::uint8_t> sheet;
    int sheetWidth = 0, sheetHeight = 0;
    int errorId = 0;
    bool usage = false;  // a refused command line rather than a refused file
    std::string message;
    int line = 0;  // of a memory file's text fault
};

// Opens the message catalogue for the locale the environment names.
void SetUpWebEngine();

// The words each option with a fixed set of values takes, the one written back first, and the
// presets' names.
std::vector<std::pair<std::string, std::vector<std::string>>> OptionWordLists();

// Runs the words after the program name; the files they name are in the file system.
TWebResult RunWords(const std::vector<std::string>& words);
