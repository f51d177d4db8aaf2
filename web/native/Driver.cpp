// oledcoe-web-native [--repeat N] WORD...: runs oled2coe's words through the browser module's
// binding in this process. Prints "ok NAME" or "refused ID MESSAGE"; with --repeat, each run's
// time too (milliseconds, one line), the first run apart as the one that opens the libraries.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "web/Engine.h"

namespace {

std::string CatalogueFolder() { return OLED_LOCALE_DIR; }

}  // namespace

int main(int argc, char** argv) {
    int repeat = 1;
    int first = 1;
    if (argc > 2 && std::string(argv[1]) == "--repeat") {
        repeat = std::stoi(argv[2]);
        first = 3;
    }
    const std::vector<std::string> words(argv + first, argv + argc);
    SetUpWebEngine(CatalogueFolder);
    TWebResult result;
    std::string times;
    for (int i = 0; i < repeat; ++i) {
        const auto start = std::chrono::steady_clock::now();
        result = RunWords(words);
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        times += (i ? " " : "") + std::to_string(took.count());
    }
    if (result.ok)
        std::printf("ok %s\n", result.command.name.c_str());
    else
        std::printf("refused %d %s\n", result.errorId, result.message.c_str());
    if (repeat > 1) std::printf("%s\n", times.c_str());
    return result.ok ? 0 : 1;
}
