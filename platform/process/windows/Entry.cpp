// Its own file, so that only a program that has no entry of its own takes this one.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/files/windows/WindowsPaths.h"
#include "platform/process/Process.h"

int wmain(int argc, wchar_t** argv) {
    // Bytes as they are: no CR before each LF of a memory written to standard output, no end at
    // a Ctrl-Z of a picture read from standard input.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // The texts are UTF-8; a console shows them as such.
    SetConsoleOutputCP(CP_UTF8);
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i) arguments.push_back(Utf8Of(argv[i]));
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    return ProgramMain(argc, pointers.data());
}
