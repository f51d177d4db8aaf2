#pragma once

#include <string>
#include <vector>

// Runs the installed oled2coe (the path in OLED2COE) as a child process, as a build script
// would.
struct TProgramRun {
    int exitCode = -1;  // a signal shows as 128 + its number, never as one of our codes
    std::string out;
    std::string err;
};

struct TRunOptions {
    std::string workingFolder;
    std::string input;         // standard input
    std::string outputTo;      // instead of capturing standard output
    std::string locale = "C";  // set through LC_ALL; LANGUAGE is cleared so it can't override it
    std::string program{};     // another copy of the program than OLED2COE's
    std::string localePath{};  // LOCPATH: a folder of locales made for the test
    std::string inputFrom{};   // instead of `input`, a file or device opened as standard input
};

std::string ProgramPath();

TProgramRun RunProgram(const std::vector<std::string>& arguments, const TRunOptions& options = {});

inline TProgramRun RunProgram(const std::vector<std::string>& arguments,
                              const std::string& locale) {
    TRunOptions options;
    options.locale = locale;
    return RunProgram(arguments, options);
}
