// Writes the Windows icon of a program from its 32 x 32 drawing, for the resources of its .exe:
//
//   make_windows_icon <out.ico> <drawing>...
//
// Built with the host's own compiler when the program is built for Windows.

#include <cstdio>

#include "IconDrawing.h"

using namespace icon_drawing;

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <out.ico> <drawing>...\n", argv[0]);
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        std::string why;
        const std::optional<TDrawing> drawing = ReadDrawing(argv[i], why);
        if (!drawing) {
            std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[i], why.c_str());
            return 1;
        }
        if (drawing->size != kIconFileSize) continue;
        const std::vector<std::uint8_t> ico = IconFile(*drawing);
        std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(ico.data()),
                  static_cast<std::streamsize>(ico.size()));
        out.close();
        if (!out) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
            return 1;
        }
        return 0;
    }
    std::fprintf(stderr, "%s: no %d x %d drawing for the Windows icon\n", argv[0], kIconFileSize,
                 kIconFileSize);
    return 1;
}
