#pragma once

#include <string>
#include <utility>
#include <vector>

#include "oledcoe/command.h"

// What one oled2coe command line gives: the file it would write (its bytes and name), or the
// text it would print, its warnings, frames and preview picture; or its refusal with the
// engine's error id and message.
struct TWebResult {
    bool ok = false;
    oledcoe::CommandResult command;
    int errorId = 0;
    bool usage = false;  // a refused command line rather than a refused file
    std::string message;
    int line = 0;  // of a memory file's text fault
};

// Opens the message catalogue for the locale the environment names, in the folder given.
void SetUpWebEngine(std::string (*catalogueFolder)());

// The words each option with a fixed set of values takes, the one written back first, and the
// presets' names.
std::vector<std::pair<std::string, std::vector<std::string>>> OptionWordLists();

// Runs the words after the program name; the files they name are in the file system.
TWebResult RunWords(const std::vector<std::string>& words);
