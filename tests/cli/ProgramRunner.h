#pragma once

#include <string>
#include <vector>

// Runs the installed oled2coe (the path in OLED2COE) as a child process, as a build script
// would, under a locale of the test's choosing.
struct TProgramRun {
    int exitCode = -1;  // a signal shows as 128 + its number, never as one of our codes
    std::string out;
    std::string err;
};

std::string ProgramPath();

// The locale is set through LC_ALL; LANGUAGE is cleared so that it can't override it.
TProgramRun RunProgram(const std::vector<std::string>& arguments, const std::string& locale = "C");
