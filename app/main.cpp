#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/Unit1.h"
#include "platform/controls/Application.h"

namespace {

constexpr int kUsageFailure = 2;

constexpr const char* kHelpText =
    "Usage: %s [OPTION]... [FILE]\n"
    "Open the window that turns a picture into a COE file for a 128x32 monochrome\n"
    "OLED. FILE (a .bmp, .ico, .emf or .wmf picture) is opened as soon as the window\n"
    "shows, as if it had been chosen in the window's dialog.\n"
    "\n"
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n"
    "      --         end of the options: a FILE after it may start with '-'\n"
    "\n"
    "Other formats, panels and memory files: oled2coe --help.\n";

// As the dialog gives a path: absolute, so that the title after a conversion names the folder.
std::string AbsolutePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

// What the command line asks for: the help, the version, or the window with at most one file.
struct TCommandLine {
    enum class TAction { Window, Help, Version, Wrong } action = TAction::Window;
    std::vector<std::string> files;
    std::string wrongOption;
};

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    TCommandLine line;
    bool options = true;
    for (const std::string& argument : arguments) {
        if (options && argument == "--") {
            options = false;
        } else if (options && argument.starts_with("-")) {
            if (argument == "--help" && line.action == TCommandLine::TAction::Window)
                line.action = TCommandLine::TAction::Help;
            else if (argument == "--version" && line.action == TCommandLine::TAction::Window)
                line.action = TCommandLine::TAction::Version;
            else if (argument != "--help" && argument != "--version")
                return {TCommandLine::TAction::Wrong, {}, argument};
        } else {
            line.files.push_back(argument);
        }
    }
    return line;
}

}  // namespace

// oledcoe [FILE]: a file named on the command line (as the desktop passes one) is opened once the
// window shows, as if chosen in the dialog. The options are read before any display is needed.
int main(int argc, char* argv[]) {
    TApplication application(argc, argv);
    const char* title = application.Title().c_str();
    const TCommandLine line = ParseCommandLine(application.Arguments());
    switch (line.action) {
        case TCommandLine::TAction::Help:
            std::printf(kHelpText, title);
            return std::fflush(stdout) == 0 ? 0 : 1;
        case TCommandLine::TAction::Version:
            std::printf("%s (" OLED_PACKAGE_NAME ") " OLED_PACKAGE_VERSION "\n", title);
            return std::fflush(stdout) == 0 ? 0 : 1;
        case TCommandLine::TAction::Wrong:
            std::fprintf(stderr, "%s: unrecognised option '%s'\nTry '%s --help'.\n", title,
                         line.wrongOption.c_str(), title);
            return kUsageFailure;
        case TCommandLine::TAction::Window:
            break;
    }
    if (line.files.size() > 1) {
        std::fprintf(stderr, "usage: %s [FILE]\nTry '%s --help'.\n", title, title);
        return kUsageFailure;
    }
    try {
        application.Initialize();
        application.CreateForm(Form1);
        if (!line.files.empty()) {
            const std::string path = AbsolutePath(line.files.front());
            PostHandler(Form1, [path] { Form1->OpenFile(path); });
        }
        return application.Run();
    } catch (const Exception& failure) {
        application.ShowStartupFailure(failure);
        return 1;
    }
}
